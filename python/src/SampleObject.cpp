#include "SampleObject.h"

#include "Drawing.h"
#include "Errors.h"
#include "LabelText.h"
#include "RecordHash.h"
#include "WorkingCopy.h"

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <structmember.h>

#include <QSysInfo>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct CSampleObject {
    PyObject ob_base;
    int64_t nRecord; // from 1, in file order, damaged records counted
    int64_t nPage; // the viewer's page that shows it, from 1
    unsigned long long nOffset; // byte offset of the record in the file
    int32_t nWidth;
    int32_t nHeight;
    int32_t nLines; // the lines the sample holds
    unsigned char label[tcs::kLabelBytes]; // normalized, zero-terminated
    CGroundTruthLine lines[tcs::kMaxLines];
    PyObject* image; // numpy uint8 (height, width), rows not padded
    const void* pixelData; // the image's memory as made: width x height bytes, while it is not its own
    // The record as it stands in its file, for copying it (TcsWriter).
    bool bSound; // read whole, with no problem: only such a record can be copied as it stands
    bool bCutShort; // the file ends inside the record: its lines are drawn over the rows it holds
    uint16_t wRecordA;
    uint16_t wRecordB;
    int32_t nNegativeLineCount; // the line count as stored when negative (no lines follow), else 0
    int32_t nLabelUnitBytes;
    unsigned char labelUnits[2 * tcs::kMaxLabelUnits];
};

PyTypeObject* g_sampleType = nullptr;

CSampleObject* AsSample(PyObject* self) { return reinterpret_cast<CSampleObject*>(self); }

/// What a pixel capsule owns: the buffer, and where it goes when the array is freed.
struct CPixelOwner {
    CPixelBuffer buffer;
    std::shared_ptr<CPixelRecycler> recycler;
};

void ReleasePixels(PyObject* capsule)
{
    auto* owner = static_cast<CPixelOwner*>(PyCapsule_GetPointer(capsule, "quorlin.pixels"));
    if (!owner)
        return;
    if (owner->recycler)
        owner->recycler->Put(std::move(owner->buffer));
    delete owner;
}

/// A (height, width) uint8 array over the owner's buffer, `rowStride` bytes a row, that owns
/// the buffer from here on through a capsule. No buffer gives a white array of that size.
PyObject* AdoptPixels(std::unique_ptr<CPixelOwner> pixels, int32_t width, int32_t height, int64_t rowStride)
{
    npy_intp shape[2] = {std::max(height, 0), std::max(width, 0)};
    if (!pixels->buffer.data) {
        PyObject* white = PyArray_SimpleNew(2, shape, NPY_UINT8);
        if (white)
            std::memset(PyArray_DATA(reinterpret_cast<PyArrayObject*>(white)), 255,
                static_cast<size_t>(PyArray_NBYTES(reinterpret_cast<PyArrayObject*>(white))));
        return white;
    }
    unsigned char* data = pixels->buffer.data.get();
    // The capsule takes the buffer only once it exists, so nothing leaks if making it fails.
    PyObject* owner = PyCapsule_New(pixels.get(), "quorlin.pixels", ReleasePixels);
    if (!owner)
        return nullptr;
    pixels.release();
    npy_intp strides[2] = {static_cast<npy_intp>(rowStride), 1};
    PyObject* array =
        PyArray_New(&PyArray_Type, 2, shape, NPY_UINT8, strides, data, 0, NPY_ARRAY_WRITEABLE, nullptr);
    if (!array) {
        Py_DECREF(owner); // releases the buffer
        return nullptr;
    }
    // Takes the capsule over, even when it fails (which then releases the buffer).
    if (PyArray_SetBaseObject(reinterpret_cast<PyArrayObject*>(array), owner) != 0) {
        Py_DECREF(array);
        return nullptr;
    }
    return array;
}

size_t LabelLength(const CSampleObject* s)
{
    const void* zero = std::memchr(s->label, 0, sizeof s->label);
    return zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - s->label) : sizeof s->label;
}

void SampleDealloc(PyObject* self)
{
    PyTypeObject* type = Py_TYPE(self);
    Py_XDECREF(AsSample(self)->image);
    PyObject_Free(self);
    Py_DECREF(type);
}

PyObject* SampleBlackAndWhite(PyObject* self, void*)
{
    const CSampleObject* s = AsSample(self);
    auto* image = reinterpret_cast<PyArrayObject*>(s->image);
    // The viewer's own working copy, rows padded to 4 bytes; the array skips the pad bytes.
    std::unique_ptr<unsigned char[]> copy;
    std::exception_ptr failure; // carried out of the section without the GIL
    Py_BEGIN_ALLOW_THREADS;
    try {
        copy = MakeWorkingCopy(static_cast<const unsigned char*>(PyArray_DATA(image)), s->nWidth, s->nHeight);
        ConvertToBlackAndWhite(copy.get(), s->nWidth, s->nHeight);
    } catch (...) {
        failure = std::current_exception();
    }
    Py_END_ALLOW_THREADS;
    if (failure) {
        SetPythonError(failure);
        return nullptr;
    }
    auto owner = std::make_unique<CPixelOwner>();
    owner->buffer.nBytes =
        copy ? static_cast<size_t>(GrayRowStride(s->nWidth)) * static_cast<size_t>(s->nHeight) : 0;
    owner->buffer.data = std::move(copy);
    return AdoptPixels(std::move(owner), s->nWidth, s->nHeight, GrayRowStride(s->nWidth));
}

PyObject* SampleLines(PyObject* self, void*)
{
    const CSampleObject* s = AsSample(self);
    npy_intp shape[2] = {s->nLines, 4};
    PyObject* array = PyArray_SimpleNew(2, shape, NPY_INT32);
    if (!array)
        return nullptr;
    auto* out = static_cast<int32_t*>(PyArray_DATA(reinterpret_cast<PyArrayObject*>(array)));
    for (int j = 0; j < s->nLines; ++j) {
        out[4 * j] = s->lines[j].x1;
        out[4 * j + 1] = s->lines[j].y1;
        out[4 * j + 2] = s->lines[j].x2;
        out[4 * j + 3] = s->lines[j].y2;
    }
    return array;
}

PyObject* SampleLabelBytes(PyObject* self, void*)
{
    const CSampleObject* s = AsSample(self);
    return PyBytes_FromStringAndSize(
        reinterpret_cast<const char*>(s->label), static_cast<Py_ssize_t>(LabelLength(s)));
}

PyObject* SampleLabelUnits(PyObject* self, void*)
{
    const CSampleObject* s = AsSample(self);
    return PyBytes_FromStringAndSize(
        reinterpret_cast<const char*>(s->labelUnits), static_cast<Py_ssize_t>(s->nLabelUnitBytes));
}

PyObject* SampleSha256(PyObject* self, void*)
{
    try {
        const CStoredSample stored = StoredSample(self);
        const CSampleObject* s = AsSample(self);
        if (!stored.bSound || stored.record.pixels.size() !=
                static_cast<size_t>(std::max(s->nWidth, 0)) * static_cast<size_t>(std::max(s->nHeight, 0))) {
            PyErr_SetString(PyExc_ValueError,
                "the sample was not read whole (damaged), or its image no longer holds its pixels: "
                "it has no record's bytes to hash");
            return nullptr;
        }
        const QByteArray hex = Sha256Hex(RecordSha256(stored.record));
        return PyUnicode_FromStringAndSize(hex.constData(), hex.size());
    } catch (...) {
        SetPythonError(std::current_exception());
        return nullptr;
    }
}

/// A label's text as a str, made straight from the UTF-16 that the decoder gives.
PyObject* LabelString(const unsigned char* label, size_t maxBytes)
{
    const QString text = LabelToText(label, maxBytes);
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const auto count = static_cast<Py_ssize_t>(text.size());
    const bool halves = std::any_of(units, units + count, [](char16_t u) { return (u & 0xF800) == 0xD800; });
    if (!halves)
        return PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, units, count);
    // A pair is one character; a lone half becomes U+FFFD, as UTF-8 shows it. Explicit byte
    // order: a byte order mark at the start stays a character.
    int order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? -1 : 1;
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(units), 2 * count, "replace", &order);
}

PyObject* SampleLabel(PyObject* self, void*)
{
    const CSampleObject* s = AsSample(self);
    return LabelString(s->label, sizeof s->label);
}

PyObject* SampleRepr(PyObject* self)
{
    const CSampleObject* s = AsSample(self);
    PyObject* label = SampleLabel(self, nullptr);
    if (!label)
        return nullptr;
    PyObject* repr = PyUnicode_FromFormat("<quorlin.Sample record %lld, page %lld, %d x %d, label %R>",
        static_cast<long long>(s->nRecord), static_cast<long long>(s->nPage), s->nWidth, s->nHeight, label);
    Py_DECREF(label);
    return repr;
}

/// Keeps a label's bytes as a Sample holds them: at most kLabelBytes - 1 of them, the rest zero.
void KeepLabel(unsigned char (&out)[tcs::kLabelBytes], std::span<const unsigned char> label)
{
    const size_t bytes = std::min(label.size(), sizeof out - 1);
    std::memcpy(out, label.data(), bytes);
    std::memset(out + bytes, 0, sizeof out - bytes);
}

/// A new Sample with the fields of `sample` and the pixels the owner holds (none: white).
PyObject* MakeSample(const CSampleRef& sample, std::unique_ptr<CPixelOwner> owner)
{
    // Every field of the sample, named: a field added to CSampleRef stops this from compiling
    // until the Sample keeps it too, or says here why it need not. The pixels come through the
    // owner; the bytes the record takes (nSize) are the file's business, not the Sample's.
    const auto& [nRecord, nPage, nOffset, nWidth, nHeight, nLineCount, lines, label, pixels, bCutShort,
        wRecordA, wRecordB, labelUnits, nSize, pProblem] = sample;
    CSampleObject* s = PyObject_New(CSampleObject, g_sampleType);
    if (!s)
        return nullptr;
    s->image = nullptr;
    s->pixelData = nullptr;
    s->nRecord = nRecord;
    s->nPage = nPage;
    s->nOffset = nOffset;
    s->nWidth = nWidth;
    s->nHeight = nHeight;
    KeepLabel(s->label, label);
    s->nLines = static_cast<int32_t>(std::min<size_t>(lines.size(), tcs::kMaxLines));
    std::copy_n(lines.begin(), s->nLines, s->lines);
    s->bSound = !pProblem && !bCutShort;
    s->bCutShort = bCutShort;
    s->wRecordA = wRecordA;
    s->wRecordB = wRecordB;
    s->nNegativeLineCount = std::clamp(nLineCount, -0x8000, 0);
    s->nLabelUnitBytes = static_cast<int32_t>(std::min(labelUnits.size(), sizeof s->labelUnits));
    std::memcpy(s->labelUnits, labelUnits.data(), static_cast<size_t>(s->nLabelUnitBytes));
    s->image = AdoptPixels(std::move(owner), s->nWidth, s->nHeight, s->nWidth);
    if (!s->image) {
        Py_DECREF(s);
        return nullptr;
    }
    s->pixelData = PyArray_DATA(reinterpret_cast<PyArrayObject*>(s->image));
    return reinterpret_cast<PyObject*>(s);
}

/// pickle and copy: Sample._from_state with the fields, the lines as tuples and the pixels as
/// bytes, rows top first.
PyObject* SampleReduce(PyObject* self, PyObject*)
{
    const CSampleObject* s = AsSample(self);
    PyObject* rebuild = PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(self)), "_from_state");
    PyObject* label = PyBytes_FromStringAndSize(
        reinterpret_cast<const char*>(s->label), static_cast<Py_ssize_t>(LabelLength(s)));
    PyObject* lines = PyTuple_New(s->nLines);
    PyObject* image = PyArray_ToString(reinterpret_cast<PyArrayObject*>(s->image), NPY_CORDER);
    for (int j = 0; lines && j < s->nLines; ++j) {
        const CGroundTruthLine& l = s->lines[j];
        PyObject* line = Py_BuildValue("(iiii)", l.x1, l.y1, l.x2, l.y2);
        if (!line) {
            Py_CLEAR(lines);
            break;
        }
        PyTuple_SET_ITEM(lines, j, line);
    }
    // The record as it stands in its file, so that a copy can be written as the sample was.
    PyObject* stored = Py_BuildValue("(OHHNOi)", s->bSound ? Py_True : Py_False, s->wRecordA, s->wRecordB,
        SampleLabelUnits(self, nullptr), s->bCutShort ? Py_True : Py_False, s->nNegativeLineCount);
    if (!rebuild || !label || !lines || !image || !stored) {
        Py_XDECREF(rebuild);
        Py_XDECREF(label);
        Py_XDECREF(lines);
        Py_XDECREF(image);
        Py_XDECREF(stored);
        return nullptr;
    }
    return Py_BuildValue("(N(LLKiiNNNN))", rebuild, static_cast<long long>(s->nRecord),
        static_cast<long long>(s->nPage), s->nOffset, s->nWidth, s->nHeight, label, lines, image, stored);
}

/// The Sample that SampleReduce describes. What a pickle holds is outside input: every size is
/// checked against what is given, so nothing is read past it and nothing is allocated from a
/// size alone.
PyObject* SampleFromState(PyObject*, PyObject* args)
{
    long long record = 0, page = 0;
    unsigned long long offset = 0;
    int width = 0, height = 0;
    PyObject* label = nullptr;
    PyObject* lines = nullptr;
    PyObject* image = nullptr;
    PyObject* stored = nullptr; // absent in the states of earlier versions
    if (!PyArg_ParseTuple(args, "LLKiiO!OO!|O!", &record, &page, &offset, &width, &height, &PyBytes_Type,
            &label, &lines, &PyBytes_Type, &image, &PyTuple_Type, &stored))
        return nullptr;
    int storedSound = 0, cutShort = 0;
    unsigned short wordA = 0, wordB = 0;
    PyObject* units = nullptr;
    int negativeLineCount = 0; // absent in the states of earlier versions, which held none
    if (stored &&
        (!PyArg_ParseTuple(stored, "pHHO!p|i", &storedSound, &wordA, &wordB, &PyBytes_Type, &units, &cutShort,
             &negativeLineCount) ||
            PyBytes_GET_SIZE(units) > static_cast<Py_ssize_t>(2 * tcs::kMaxLabelUnits) ||
            negativeLineCount > 0 || negativeLineCount < -0x8000)) {
        PyErr_Clear();
        PyErr_SetString(PyExc_ValueError, "not the state of a Sample");
        return nullptr;
    }
    const auto pixels = static_cast<size_t>(PyBytes_GET_SIZE(image));
    if (width < 0 || height < 0 || pixels != static_cast<size_t>(width) * static_cast<size_t>(height) ||
        PyBytes_GET_SIZE(label) >= tcs::kLabelBytes) {
        PyErr_SetString(PyExc_ValueError, "not the state of a Sample");
        return nullptr;
    }
    PyObject* sequence = PySequence_Fast(lines, "the lines of a Sample must be a sequence");
    if (!sequence)
        return nullptr;
    std::vector<CGroundTruthLine> held;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(sequence);
    bool sound = count <= tcs::kMaxLines;
    for (Py_ssize_t j = 0; sound && j < count; ++j) {
        CGroundTruthLine line;
        sound = PyArg_ParseTuple(PySequence_Fast_GET_ITEM(sequence, j), "iiii", &line.x1, &line.y1, &line.x2,
                    &line.y2) != 0;
        held.push_back(line);
    }
    Py_DECREF(sequence);
    if (!sound || (negativeLineCount < 0 && !held.empty())) {
        PyErr_Clear();
        PyErr_SetString(PyExc_ValueError, "not the state of a Sample");
        return nullptr;
    }
    CSampleRef sample;
    sample.nRecord = record;
    sample.nPage = page;
    sample.nOffset = offset;
    sample.nWidth = width;
    sample.nHeight = height;
    sample.nLineCount = negativeLineCount < 0 ? negativeLineCount : static_cast<int32_t>(held.size());
    sample.lines = held;
    sample.label =
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(PyBytes_AS_STRING(label)),
            static_cast<size_t>(PyBytes_GET_SIZE(label)));
    sample.wRecordA = wordA;
    sample.wRecordB = wordB;
    if (units)
        sample.labelUnits =
            std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(PyBytes_AS_STRING(units)),
                static_cast<size_t>(PyBytes_GET_SIZE(units)));
    auto owner = std::make_unique<CPixelOwner>();
    if (pixels > 0) {
        owner->buffer.data = std::make_unique_for_overwrite<unsigned char[]>(pixels);
        owner->buffer.nBytes = pixels;
        std::memcpy(owner->buffer.data.get(), PyBytes_AS_STRING(image), pixels);
    }
    PyObject* made = MakeSample(sample, std::move(owner));
    // Without the stored form (a state of an earlier version) the sample cannot be written
    // again as it stood: it counts as not sound, and a writer refuses it rather than write
    // another label than the one it had. Cut short, it is drawn as it was, its lines over the
    // rows it holds.
    if (made) {
        AsSample(made)->bSound = storedSound != 0;
        AsSample(made)->bCutShort = cutShort != 0;
    }
    return made;
}

PyMethodDef g_sampleMethods[] = {
    {"__reduce__", SampleReduce, METH_NOARGS, "For pickle and copy: the sample's state, pixels included."},
    {"_from_state", SampleFromState, METH_VARARGS | METH_CLASS,
        "The sample that __reduce__ describes (record, page, offset, width, height, label_bytes, "
        "lines, image bytes, and the stored form: sound, record words, label units, cut_short and "
        "a negative line count)."},
    {"_repr_png_", SampleReprPng, METH_NOARGS,
        "The sample as the viewer draws it, as PNG bytes: the gray image, the black-and-white copy "
        "to its right, the ground-truth lines in red over both and the label under the gray image, "
        "drawn by the viewer's own drawing pass exactly as tcstool render draws a page holding "
        "only this sample. None when the picture would be larger than 256 MiB as RGB. Needs no "
        "display: Qt is started off screen on the first drawing."},
    {"_draw_page", SampleDrawPage, METH_O | METH_STATIC,
        "The samples of the sequence drawn as one page by the viewer's drawing pass, on white, as "
        "PNG bytes: what tcstool render draws for a page of these samples. None for no samples or "
        "a picture larger than 256 MiB as RGB. TypeError for anything but samples."},
    {nullptr, nullptr, 0, nullptr},
};

PyMemberDef g_sampleMembers[] = {
    {"image", T_OBJECT_EX, offsetof(CSampleObject, image), READONLY,
        "The gray image: numpy uint8, shape (height, width), 0 black to 255 white. It owns the "
        "buffer read from the file; no copy is made."},
    {"record", T_LONGLONG, offsetof(CSampleObject, nRecord), READONLY,
        "The record number, from 1, in file order (damaged records counted)."},
    {"page", T_LONGLONG, offsetof(CSampleObject, nPage), READONLY,
        "The viewer's page that shows the record, from 1."},
    {"offset", T_ULONGLONG, offsetof(CSampleObject, nOffset), READONLY,
        "The record's byte offset in the file."},
    {"width", T_INT, offsetof(CSampleObject, nWidth), READONLY, "Pixels in a row."},
    {"height", T_INT, offsetof(CSampleObject, nHeight), READONLY, "Rows of pixels."},
    {nullptr, 0, 0, 0, nullptr},
};

PyGetSetDef g_sampleGetSet[] = {
    {"bw", SampleBlackAndWhite, nullptr,
        "The black-and-white copy the viewer draws: 255 where the image is 255, 0 elsewhere (a "
        "new array, shape (height, width)).",
        nullptr},
    {"label", SampleLabel, nullptr,
        "The label as text, decoded from GB 2312 as the viewer does (U+FFFD for bytes that are not "
        "GB 2312).",
        nullptr},
    {"label_bytes", SampleLabelBytes, nullptr,
        "The normalized label bytes (GB 2312, EUC-CN) up to the first zero byte.", nullptr},
    {"label_units", SampleLabelUnits, nullptr,
        "The label as the record stores it, before normalization: two bytes a unit, a GB 2312 "
        "code or a single-byte character and a zero byte (as quorlin.label_units() makes them). "
        "For vocabularies built from the stored form; label is the text as shown.",
        nullptr},
    {"lines", SampleLines, nullptr,
        "The ground-truth lines: numpy int32, shape (n, 4), each row x1, y1, x2, y2 in pixels.", nullptr},
    {"sha256", SampleSha256, nullptr,
        "The SHA-256 of the record's bytes as it stands in its file (from its first byte to its last "
        "pixel), as 64 hexadecimal digits: what a change names the record by.",
        nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot g_sampleSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(SampleDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(SampleRepr)},
    {Py_tp_doc,
        const_cast<char*>(
            "One record of a TCS file as the viewer reads it. Made by TcsFile; not created directly. "
            "It can be pickled and copied (copy.copy, copy.deepcopy): the copy has its own pixels.")},
    {Py_tp_members, g_sampleMembers},
    {Py_tp_methods, g_sampleMethods},
    {Py_tp_getset, g_sampleGetSet},
    {0, nullptr},
};

PyType_Spec g_sampleSpec = {"quorlin.Sample", sizeof(CSampleObject), 0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, g_sampleSlots};

int ImportNumpy()
{
    import_array1(-1);
    return 0;
}

} // namespace

bool AddSampleType(PyObject* module)
{
    if (ImportNumpy() != 0)
        return false;
    g_sampleType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&g_sampleSpec));
    return g_sampleType &&
        PyModule_AddObjectRef(module, "Sample", reinterpret_cast<PyObject*>(g_sampleType)) == 0;
}

PyObject* TakeSample(CPageReader& reader, int k, const std::shared_ptr<CPixelRecycler>& recycler)
{
    const CSampleRef sample = reader.Sample(k);
    auto owner = std::make_unique<CPixelOwner>();
    owner->recycler = recycler;
    if (!sample.pixels.empty())
        owner->buffer = reader.TakePixels(k);
    return MakeSample(sample, std::move(owner));
}

CItemParts TakeItemParts(CPageReader& reader, int k)
{
    const CSampleRef sample = reader.Sample(k);
    CItemParts parts;
    KeepLabel(parts.label, sample.label);
    parts.nWidth = sample.nWidth;
    parts.nHeight = sample.nHeight;
    if (!sample.pixels.empty())
        parts.pixels = reader.TakePixels(k);
    return parts;
}

PyObject* ImageAndLabel(CItemParts parts)
{
    auto owner = std::make_unique<CPixelOwner>();
    owner->buffer = std::move(parts.pixels);
    PyObject* image = AdoptPixels(std::move(owner), parts.nWidth, parts.nHeight, parts.nWidth);
    PyObject* text = image ? LabelString(parts.label, sizeof parts.label) : nullptr;
    PyObject* item = text ? PyTuple_New(2) : nullptr;
    if (!item) {
        Py_XDECREF(text);
        Py_XDECREF(image);
        return nullptr;
    }
    PyTuple_SET_ITEM(item, 0, image);
    PyTuple_SET_ITEM(item, 1, text);
    return item;
}

PyObject* MakeSampleWithPixels(const CSampleRef& view, CPixelBuffer pixels)
{
    auto owner = std::make_unique<CPixelOwner>();
    owner->buffer = std::move(pixels);
    return MakeSample(view, std::move(owner));
}

bool IsSample(PyObject* object) { return g_sampleType && PyObject_TypeCheck(object, g_sampleType); }

CStoredSample StoredSample(PyObject* sample)
{
    const CSampleObject* s = AsSample(sample);
    CStoredSample stored;
    stored.bSound = s->bSound;
    stored.record.wRecordA = s->wRecordA;
    stored.record.wRecordB = s->wRecordB;
    stored.record.nNegativeLineCount = s->nNegativeLineCount;
    stored.record.lines = std::span<const CGroundTruthLine>(s->lines, static_cast<size_t>(s->nLines));
    stored.record.labelUnits =
        std::span<const unsigned char>(s->labelUnits, static_cast<size_t>(s->nLabelUnitBytes));
    stored.record.nWidth = s->nWidth;
    stored.record.nHeight = s->nHeight;
    stored.image = s->image;
    // The sample's own array: made here, (height, width) uint8, its rows one after another. An
    // array over the buffer it was made with (not its own memory, so never resized) still spans
    // width x height bytes, whatever shape it was given since: that spares a look at its shape,
    // which is a memory access of its own for every sample of a data set.
    auto* array = reinterpret_cast<PyArrayObject*>(s->image);
    if (PyArray_IS_C_CONTIGUOUS(array) && PyArray_TYPE(array) == NPY_UINT8) {
        const bool asMade =
            PyArray_DATA(array) == s->pixelData && !PyArray_CHKFLAGS(array, NPY_ARRAY_OWNDATA);
        const size_t bytes = asMade
            ? static_cast<size_t>(std::max(s->nWidth, 0)) * static_cast<size_t>(std::max(s->nHeight, 0))
            : static_cast<size_t>(PyArray_NBYTES(array));
        stored.record.pixels =
            std::span<const unsigned char>(static_cast<const unsigned char*>(PyArray_DATA(array)), bytes);
    }
    return stored;
}

CSampleRef SampleForDrawing(PyObject* sample)
{
    const CSampleObject* s = AsSample(sample);
    CSampleRef drawn;
    drawn.nRecord = s->nRecord;
    drawn.nPage = s->nPage;
    drawn.nOffset = s->nOffset;
    drawn.nWidth = s->nWidth;
    drawn.nHeight = s->nHeight;
    drawn.nLineCount = s->nLines;
    drawn.lines = std::span<const CGroundTruthLine>(s->lines, static_cast<size_t>(s->nLines));
    drawn.label = std::span<const unsigned char>(s->label, LabelLength(s));
    drawn.bCutShort = s->bCutShort;
    // The array is the sample's own, but Python can change its shape and strides in place.
    auto* image = reinterpret_cast<PyArrayObject*>(s->image);
    const bool asMade = PyArray_NDIM(image) == 2 && PyArray_TYPE(image) == NPY_UINT8 &&
        PyArray_IS_C_CONTIGUOUS(image) && PyArray_DIM(image, 0) == std::max(s->nHeight, 0) &&
        PyArray_DIM(image, 1) == std::max(s->nWidth, 0);
    if (!asMade)
        throw std::invalid_argument(
            "the sample's image no longer has the shape (height, width) it was read with");
    drawn.pixels = std::span<const unsigned char>(
        static_cast<const unsigned char*>(PyArray_DATA(image)), static_cast<size_t>(PyArray_NBYTES(image)));
    return drawn;
}

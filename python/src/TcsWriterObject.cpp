/*
 * Writes a TCS file record by record from Python objects. WriteAll sends each item through
 * WriteSample or WriteValues; both end in Write, which hands the record to the CTcsWriter and
 * counts it. The helpers above them check Python arguments and turn them into spans and lines that
 * must stay valid until Write returns. m_writer is the open state: Commit or a file failure resets
 * it, and writing or committing after that raises ValueError. m_nWritten numbers the samples, so
 * m_nWritten + 1 is the one being written.
 */
#include "TcsWriterObject.h"

#include "Errors.h"
#include "SampleObject.h"
#include "TcsFormat.h"

#include <pybind11/numpy.h>

#include <climits>
#include <string>
#include <type_traits>
#include <vector>

using namespace pybind11::literals;

namespace {

/// The pixels of a 2-D uint8 array as one block, rows top first: the array's own memory when
/// its rows lie one after another, else a copy that does.
struct CPixels {
    py::array array; // keeps the memory alive
    // Points into the memory of array, so it is valid only while array holds its reference.
    std::span<const unsigned char> bytes;
    int32_t width = 0;
    int32_t height = 0;
};

CPixels PixelsOf(py::handle image)
{
    if (!py::isinstance<py::array>(image))
        throw py::type_error("the image must be a numpy array of uint8, shape (height, width)");
    auto array = py::reinterpret_borrow<py::array>(image);
    // Checked before the conversion below, which would otherwise cast other number types to uint8
    // and change the pixel values.
    if (array.ndim() != 2 || !array.dtype().is(py::dtype::of<uint8_t>()))
        throw py::value_error("the image must be a 2-D numpy array of uint8, shape (height, width); got " +
            py::str(array.dtype()).cast<std::string>() + " with " + std::to_string(array.ndim()) + " dimension(s)");
    CPixels pixels;
    // The type is settled by now, so this can change only the layout: image[:, ::2], for instance,
    // has gaps within its rows and is copied.
    pixels.array = py::array_t<uint8_t, py::array::c_style>::ensure(array);
    if (!pixels.array)
        throw py::error_already_set();
    // Sides beyond what a record holds are refused by the writer with the value; keep them
    // recognisable rather than let them wrap.
    const auto side = [](py::ssize_t n) { return static_cast<int32_t>(std::min<py::ssize_t>(n, INT32_MAX)); };
    // numpy puts rows first: shape (48, 120) gives height 48, width 120 and 5760 bytes.
    pixels.height = side(pixels.array.shape(0));
    pixels.width = side(pixels.array.shape(1));
    pixels.bytes = {static_cast<const unsigned char*>(pixels.array.data()), static_cast<size_t>(pixels.array.size())};
    return pixels;
}

/// The lines of the sample numbered `sample` in the new file. A value beyond 32 bits is refused
/// here, named as given: narrowed, it would no longer be itself (2**40 named as 2147483647, the
/// largest uint64 as -1). The writer refuses the others outside 0..65535 with the same words.
template <typename Value>
std::vector<CGroundTruthLine> LinesAs(const py::array& array, int64_t sample)
{
    // Widening loses nothing, since LinesOf lets only integer arrays through, signed ones to
    // int64_t and unsigned ones to uint64_t. It has checked for four columns too, which the step
    // of 4 below relies on.
    const auto values = py::array_t<Value, py::array::c_style | py::array::forcecast>::ensure(array);
    if (!values)
        throw py::error_already_set();
    std::vector<CGroundTruthLine> result(static_cast<size_t>(values.shape(0)));
    const Value* v = values.data();
    static const char* const kNames[] = {"x1", "y1", "x2", "y2"};
    for (size_t j = 0; j < result.size(); ++j, v += 4) {
        for (int k = 0; k < 4; ++k)
            if (v[k] > static_cast<Value>(INT32_MAX) || (std::is_signed_v<Value> && v[k] < Value(INT32_MIN)))
                throw py::value_error("sample " + std::to_string(sample) + ": line " + std::to_string(j + 1) +
                    " has " + kNames[k] + " = " + std::to_string(v[k]) + ", outside 0 to " +
                    std::to_string(tcs::kMaxCoordinate));
        result[j] = {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
            static_cast<int32_t>(v[3])};
    }
    return result;
}

std::vector<CGroundTruthLine> LinesOf(py::handle lines, int64_t sample)
{
    const py::array array = py::module_::import("numpy").attr("asarray")(lines);
    // Must come before the type check: numpy makes a float64 array of an empty list or tuple,
    // which would be refused there although it just means no lines.
    if (array.size() == 0)
        return {};
    const char kind = array.dtype().kind();
    if (array.ndim() != 2 || array.shape(1) != 4 || (kind != 'i' && kind != 'u'))
        throw py::value_error("lines must be rows of four integers (x1, y1, x2, y2)");
    // Unsigned values are read as such: the largest uint64 read as int64 would be -1.
    return kind == 'u' ? LinesAs<uint64_t>(array, sample) : LinesAs<int64_t>(array, sample);
}

// The span borrows the bytes object's own buffer, so the caller must keep that object alive while
// the span is in use.
std::span<const unsigned char> BytesOf(py::handle object)
{
    if (!PyBytes_Check(object.ptr()))
        throw py::type_error("label units must be bytes");
    return {reinterpret_cast<const unsigned char*>(PyBytes_AS_STRING(object.ptr())),
        static_cast<size_t>(PyBytes_GET_SIZE(object.ptr()))};
}

} // namespace

CTcsWriterObject::CTcsWriterObject(py::handle path, py::handle header, py::handle inputs)
    : m_path(ToPathArgument(path))
{
    QStringList inputNames;
    for (const py::handle input : py::iter(inputs))
        inputNames << ToPathArgument(input).name;
    try {
        m_writer = std::make_unique<CTcsWriter>(m_path.name, inputNames);
        if (header.is_none())
            m_writer->WriteMinimalHeader();
        else
            m_writer->WriteHeader(BytesOf(header));
    } catch (const py::error_already_set&) {
        // This is a Python exception already, so it goes on unchanged instead of being translated
        // by Raise.
        throw;
    } catch (...) {
        Raise();
    }
}

// Call it only inside a catch block: it translates the exception being handled there. It never
// returns, so any clean-up has to come before it.
void CTcsWriterObject::Raise() const
{
    SetPythonError(std::current_exception(), m_path.fsPath);
    throw py::error_already_set();
}

CTcsWriter& CTcsWriterObject::Writer()
{
    if (!m_writer)
        throw py::value_error("the TCS writer is closed");
    return *m_writer;
}

void CTcsWriterObject::Write(const CTcsRecordValues& record)
{
    CTcsWriter& writer = Writer();
    try {
        writer.WriteRecord(record);
    } catch (const CFileException&) {
        m_writer.reset(); // the file is gone: nothing more can be written
        Raise();
    } catch (...) {
        Raise(); // a value the format cannot hold: the file goes on
    }
    // Reached only on success, so after a refused value the next sample takes the same number.
    ++m_nWritten;
}

void CTcsWriterObject::WriteSample(py::handle sample)
{
    if (!IsSample(sample.ptr()))
        throw py::type_error("write() takes a quorlin.Sample, or an image, a label and lines");
    // Kept as a local so that the record lives until Write is done with it.
    CStoredSample stored = StoredSample(sample.ptr());
    if (!stored.bSound)
        throw py::value_error("sample " + std::to_string(m_nWritten + 1) +
            ": a damaged record cannot be copied as it stands");
    Write(stored.record);
}

// pixels and held are locals because the record is filled from them and must find their memory
// intact until Write returns. The caller keeps labelUnits alive likewise.
void CTcsWriterObject::WriteValues(py::handle image, py::handle labelUnits, py::handle lines)
{
    const CPixels pixels = PixelsOf(image);
    const std::vector<CGroundTruthLine> held = LinesOf(lines, m_nWritten + 1);
    CTcsRecordValues record;
    record.lines = held;
    record.labelUnits = BytesOf(labelUnits);
    record.nWidth = pixels.width;
    record.nHeight = pixels.height;
    record.pixels = pixels.bytes;
    Write(record);
}

// Items are taken one at a time, so a generator works. When one fails the exception ends the loop,
// and the records before it stay written and counted.
int64_t CTcsWriterObject::WriteAll(py::handle items, py::handle encodeLabel)
{
    const int64_t before = m_nWritten;
    for (const py::handle item : py::iter(items)) {
        if (IsSample(item.ptr())) {
            WriteSample(item);
            continue;
        }
        if (!py::isinstance<py::tuple>(item) || py::len(item) < 2 || py::len(item) > 3)
            throw py::type_error("each item must be a quorlin.Sample or a tuple (image, label[, lines])");
        const auto values = py::reinterpret_borrow<py::tuple>(item);
        // Held in a variable because WriteValues takes a span of its bytes. A result that is not
        // bytes raises TypeError there.
        const py::object units = encodeLabel(values[1]);
        // A pair has no lines: the empty tuple makes LinesOf return none.
        WriteValues(values[0], units, values.size() == 3 ? values[2] : py::tuple());
    }
    // Counts this call alone: with 10 written before and 13 after, it returns 3.
    return m_nWritten - before;
}

void CTcsWriterObject::Commit()
{
    CTcsWriter& writer = Writer();
    try {
        writer.Commit();
    } catch (...) {
        // A failed commit closes the writer too, so it cannot be tried again on this object.
        m_writer.reset();
        Raise();
    }
    m_writer.reset();
}

void BindTcsWriter(py::module_& module)
{
    py::class_<CTcsWriterObject>(module, "_TcsWriter",
        "The compiled half of quorlin.TcsWriter; use that class, not this one.")
        .def(py::init<py::handle, py::handle, py::handle>(), "path"_a, "header"_a = py::none(),
            "inputs"_a = py::tuple())
        .def("write_sample", &CTcsWriterObject::WriteSample, "sample"_a)
        .def("write_values", &CTcsWriterObject::WriteValues, "image"_a, "label_units"_a, "lines"_a)
        .def("write_all", &CTcsWriterObject::WriteAll, "items"_a, "encode_label"_a)
        .def("commit", &CTcsWriterObject::Commit)
        .def("abandon", &CTcsWriterObject::Abandon)
        .def_property_readonly("written", &CTcsWriterObject::Written)
        .def_property_readonly("open", &CTcsWriterObject::IsOpen);
}

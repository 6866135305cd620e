#include "SampleObject.h"

#include "view/LabelText.h"
#include "view/PageLayout.h"
#include "view/WorkingCopy.h"

#include <cstring>
#include <memory>

namespace {

/// A (height, width) uint8 array over `pixels` with `rowStride` bytes a row, owned by the array
/// from here on. A null buffer (an empty image) gives an array that owns nothing.
py::array_t<uint8_t> AdoptPixels(
    std::unique_ptr<unsigned char[]> pixels, int32_t width, int32_t height, int64_t rowStride)
{
    const std::vector<py::ssize_t> shape{std::max(height, 0), std::max(width, 0)};
    if (!pixels) {
        // Nothing was read: a white image of the size given (empty for the images that occur).
        py::array_t<uint8_t> white(shape);
        std::memset(white.mutable_data(), 255, static_cast<size_t>(white.size()));
        return white;
    }
    const std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(rowStride), 1};
    // The capsule takes the buffer only once it exists, so nothing leaks if making it fails.
    py::capsule owner(pixels.get(), [](void* p) { delete[] static_cast<unsigned char*>(p); });
    unsigned char* data = pixels.release();
    return py::array_t<uint8_t>(shape, strides, data, owner);
}

} // namespace

int64_t RecordOfSlot(const CPageReader& reader, int k)
{
    return static_cast<int64_t>(reader.m_nPage - 1) * reader.m_nSamplesPerPage + k + 1;
}

CSampleObject TakeSample(CPageReader& reader, int k)
{
    CSampleObject sample;
    sample.m_nRecord = RecordOfSlot(reader, k);
    sample.m_nPage = reader.m_nPage;
    sample.m_nOffset = reader.m_recordOffset[k];
    sample.m_nWidth = reader.m_nWidth[k];
    sample.m_nHeight = reader.m_nHeight[k];
    std::memcpy(sample.m_label, reader.m_label[k], sizeof sample.m_label);
    const int lines = LinesToDraw(reader, k);
    sample.m_lines.assign(reader.m_line[k], reader.m_line[k] + lines);
    sample.m_image =
        AdoptPixels(std::move(reader.m_pImage[k]), sample.m_nWidth, sample.m_nHeight, sample.m_nWidth);
    return sample;
}

py::array_t<uint8_t> CSampleObject::BlackAndWhite() const
{
    // The viewer's own working copy, rows padded to 4 bytes; the array skips the pad bytes.
    std::unique_ptr<unsigned char[]> copy;
    {
        py::gil_scoped_release unlocked;
        copy = MakeWorkingCopy(m_image.data(), m_nWidth, m_nHeight);
        ConvertToBlackAndWhite(copy.get(), m_nWidth, m_nHeight);
    }
    return AdoptPixels(std::move(copy), m_nWidth, m_nHeight, GrayRowStride(m_nWidth));
}

py::array_t<int32_t> CSampleObject::Lines() const
{
    py::array_t<int32_t> lines({static_cast<py::ssize_t>(m_lines.size()), py::ssize_t{4}});
    auto out = lines.mutable_unchecked<2>();
    for (size_t j = 0; j < m_lines.size(); ++j) {
        const auto row = static_cast<py::ssize_t>(j);
        out(row, 0) = m_lines[j].x1;
        out(row, 1) = m_lines[j].y1;
        out(row, 2) = m_lines[j].x2;
        out(row, 3) = m_lines[j].y2;
    }
    return lines;
}

py::bytes CSampleObject::LabelBytes() const
{
    const void* zero = std::memchr(m_label, 0, sizeof m_label);
    const size_t length =
        zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - m_label) : sizeof m_label;
    return py::bytes(reinterpret_cast<const char*>(m_label), length);
}

py::str CSampleObject::Label() const
{
    const QByteArray text = LabelToText(m_label, sizeof m_label).toUtf8();
    return py::str(text.constData(), static_cast<size_t>(text.size()));
}

std::string CSampleObject::Repr() const
{
    return "<quorlin.Sample record " + std::to_string(m_nRecord) + ", page " + std::to_string(m_nPage) +
        ", " + std::to_string(m_nWidth) + " x " + std::to_string(m_nHeight) + ", label " +
        py::repr(Label()).cast<std::string>() + ">";
}

void BindSample(py::module_& module)
{
    py::class_<CSampleObject>(module, "Sample",
        "One record of a TCS file as the viewer reads it. Made by TcsFile; not created directly.")
        .def_property_readonly(
            "image", [](const CSampleObject& s) { return s.m_image; },
            "The gray image: numpy uint8, shape (height, width), 0 black to 255 white. It owns the "
            "buffer read from the file; no copy is made.")
        .def_property_readonly("bw", &CSampleObject::BlackAndWhite,
            "The black-and-white copy the viewer draws: 255 where the image is 255, 0 elsewhere "
            "(a new array, shape (height, width)).")
        .def_property_readonly("label", &CSampleObject::Label,
            "The label as text, decoded from GB 2312 as the viewer does (U+FFFD for bytes that "
            "are not GB 2312).")
        .def_property_readonly("label_bytes", &CSampleObject::LabelBytes,
            "The normalized label bytes (GB 2312, EUC-CN) up to the first zero byte.")
        .def_property_readonly("lines", &CSampleObject::Lines,
            "The ground-truth lines: numpy int32, shape (n, 4), each row x1, y1, x2, y2 in pixels.")
        .def_readonly("record", &CSampleObject::m_nRecord, "The record number, from 1, in file order.")
        .def_readonly("page", &CSampleObject::m_nPage, "The viewer's page that shows the record, from 1.")
        .def_readonly("offset", &CSampleObject::m_nOffset, "The record's byte offset in the file.")
        .def_readonly("width", &CSampleObject::m_nWidth, "Pixels in a row.")
        .def_readonly("height", &CSampleObject::m_nHeight, "Rows of pixels.")
        .def("__repr__", &CSampleObject::Repr);
}

#include "Drawing.h"

#include "Errors.h"
#include "OffscreenGui.h"
#include "SampleObject.h"

#include "PageLayout.h"
#include "PagePicture.h"

#include <QBuffer>
#include <QImage>

#include <exception>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace py = pybind11;

namespace {

// The largest picture drawn, in bytes of RGB32: as much as tcstool render draws at a time. A
// larger page (samples thousands of pixels on a side) has no picture; a notebook could not
// show it anyway.
constexpr int64_t kLargestPictureBytes = int64_t{256} << 20;

/// The samples drawn as a page, as PNG; nothing when the picture would be too large or empty.
std::optional<QByteArray> DrawPng(std::span<const CSampleRef> samples)
{
    const std::optional<QImage> picture = DrawPagePicture(samples);
    if (!picture || picture->isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture->save(&buffer, "PNG"))
        throw std::bad_alloc(); // writing into memory fails only for want of it
    return png;
}

/// The samples of the sequence drawn as one page, as PNG bytes; None for no samples or a
/// picture too large.
py::object DrawSamples(py::handle sequence)
{
    std::vector<py::object> held; // the samples stay alive while drawn without the GIL
    std::vector<CSampleRef> samples;
    for (py::handle item : sequence) {
        if (!IsSample(item.ptr()))
            throw py::type_error("only quorlin.Sample objects can be drawn, not " +
                py::repr(py::type::of(item)).cast<std::string>());
        held.push_back(py::reinterpret_borrow<py::object>(item));
        samples.push_back(SampleForDrawing(item.ptr()));
    }
    if (samples.empty())
        return py::none();
    StartOffscreenGui();
    std::optional<QByteArray> png;
    {
        py::gil_scoped_release unlocked;
        png = DrawPng(samples);
    }
    if (!png)
        return py::none();
    return py::bytes(png->constData(), static_cast<size_t>(png->size()));
}

} // namespace

std::optional<QImage> DrawPagePicture(std::span<const CSampleRef> samples)
{
    const QSize extent = PageExtent(samples);
    if (4 * static_cast<int64_t>(extent.width()) * static_cast<int64_t>(extent.height()) >
        kLargestPictureBytes)
        return std::nullopt;
    return DrawnOnWhite(samples);
}

PyObject* SampleReprPng(PyObject* self, PyObject*)
{
    try {
        return DrawSamples(py::make_tuple(py::handle(self))).release().ptr();
    } catch (...) {
        SetPythonError(std::current_exception());
        return nullptr;
    }
}

PyObject* SampleDrawPage(PyObject*, PyObject* samples)
{
    try {
        return DrawSamples(samples).release().ptr();
    } catch (...) {
        SetPythonError(std::current_exception());
        return nullptr;
    }
}

void BindDrawing(py::module_& module)
{
    module.def("_drawing_started", &OffscreenGuiStarted,
        "True once the process has the Qt application that drawing needs (never after import alone).");
}

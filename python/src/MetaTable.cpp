/*
 * Gathers what is known of a file's sound samples, apart from pixels, into numpy columns.
 * MetaColumns releases the GIL while ReadRows fills CMetaRows and LabelsToText decodes all labels
 * in one call, then takes it back to make the str objects. Labels are matched to rows by order
 * alone: each sample adds one value to every vector and one zero-terminated label, so the i-th
 * text belongs to row i.
 */
#include "MetaTable.h"

#include "Errors.h"
#include "PathArgument.h"

#include "ForwardPass.h"
#include "LabelText.h"

#include <pybind11/numpy.h>

#include <QSysInfo>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

/// The columns as the pass fills them, without the GIL.
struct CMetaRows {
    // The vectors run in parallel: index i is the same sample in each.
    std::vector<int64_t> record;
    std::vector<int64_t> offset;
    std::vector<int32_t> width;
    std::vector<int32_t> height;
    std::vector<int32_t> lineCount;
    QByteArray labels; // each label's bytes followed by a zero byte, decoded after the pass
};

// Runs without the GIL, so it must not touch Python. A file that cannot be opened is thrown as a
// CFileException, which MetaColumns reports with the path.
void ReadRows(const QString& name, CMetaRows& rows)
{
    CForwardPass pass(CForwardPass::Mode::ForwardOnly);
    CFileException error;
    if (!pass.Open(name, &error))
        throw error;
    pass.Run([&rows](const CPageReader& page) {
        for (int k = 0; k < page.m_nSamples; ++k) {
            const CSampleRef sample = page.Sample(k);
            if (sample.pProblem)
                continue; // only sound samples, as iteration gives them
            rows.record.push_back(sample.nRecord);
            rows.offset.push_back(static_cast<int64_t>(sample.nOffset));
            rows.width.push_back(sample.nWidth);
            rows.height.push_back(sample.nHeight);
            rows.lineCount.push_back(static_cast<int32_t>(sample.lines.size()));
            rows.labels.append(reinterpret_cast<const char*>(sample.label.data()),
                static_cast<qsizetype>(sample.label.size()));
            // Added for an empty label too, which keeps later labels from shifting up a row.
            rows.labels.append('\0');
        }
        return true;
    });
}

// Copies the values into memory that numpy owns, since the vector dies when MetaColumns returns.
// Needs the GIL.
template <class T> py::array_t<T> Column(const std::vector<T>& values)
{
    py::array_t<T> column(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), column.mutable_data());
    return column;
}

py::dict MetaColumns(py::handle path)
{
    const CPathArgument argument = ToPathArgument(path);
    CMetaRows rows;
    QString texts; // each label's text followed by a zero character
    try {
        // Declared inside the try block so that, on a failure, the GIL is held again before the
        // handler sets the Python error.
        py::gil_scoped_release unlocked;
        ReadRows(argument.name, rows);
        texts = LabelsToText(rows.labels);
    } catch (...) {
        SetPythonError(std::current_exception(), argument.fsPath);
        throw py::error_already_set();
    }
    const auto n = static_cast<py::ssize_t>(rows.record.size());
    py::array labels(py::dtype("O"), std::vector<py::ssize_t>{n});
    py::array_t<int32_t> lengths(n);
    auto* cells = static_cast<PyObject**>(labels.mutable_data());
    int32_t* length = lengths.mutable_data();
    const auto* next = reinterpret_cast<const char16_t*>(texts.constData());
    const char16_t* const last = next + texts.size();
    for (py::ssize_t i = 0; i < n; ++i) {
        // Cuts off the next label at its zero. For the labels "ab" and "", the units are a, b, 0,
        // 0: the first search stops at index 2, and the second starts at 3 and stops there at
        // once, giving an empty text.
        const char16_t* end = std::char_traits<char16_t>::find(next, static_cast<size_t>(last - next), u'\0');
        if (!end)
            throw std::logic_error("fewer label texts than labels");
        // GB 2312 decodes to the Basic Multilingual Plane: code units are characters, taken as
        // they are, unless a pair of surrogates is among them.
        PyObject* text = nullptr;
        // PyUnicode_FromKindAndData would keep the two halves of a pair as separate characters, so
        // texts with surrogates are decoded as UTF-16 instead.
        if (std::none_of(next, end, [](char16_t unit) { return QChar::isSurrogate(unit); })) {
            text = PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, next, end - next);
        } else {
            int order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? -1 : 1; // as QString holds it
            // The size is in bytes, two for each unit. A lone surrogate fails under "strict", and
            // the null result is raised below as Python's own error.
            text = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(next), 2 * (end - next), "strict", &order);
        }
        next = end + 1;
        if (!text)
            throw py::error_already_set();
        // Counts characters, not UTF-16 units: three plain characters and one surrogate pair are 5
        // units but length 4.
        length[i] = static_cast<int32_t>(PyUnicode_GET_LENGTH(text));
        Py_XDECREF(cells[i]); // empty or None, as numpy makes a new object array
        // The array takes over the new reference, so there is no decref here. If a later label
        // fails, destroying the array releases the texts stored so far.
        cells[i] = text;
    }
    return py::dict("record"_a = Column(rows.record), "offset"_a = Column(rows.offset),
        "width"_a = Column(rows.width), "height"_a = Column(rows.height),
        "line_count"_a = Column(rows.lineCount), "label"_a = labels, "label_length"_a = lengths);
}

} // namespace

void BindMetaTable(py::module_& module)
{
    module.def("meta_columns", &MetaColumns, "path"_a,
        "The sound samples of the file at path without their pixels, as columns in file order: "
        "a dict of numpy arrays record (int64, from 1), offset (int64), width, height, "
        "line_count (the lines the sample holds, at most 20), label (str objects, as "
        "Sample.label) and label_length (its characters), all int32 but those named. One pass "
        "that skips the pixel bytes. OSError when the file cannot be read.");
}

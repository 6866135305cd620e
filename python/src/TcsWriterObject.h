#pragma once
// The compiled half of quorlin.TcsWriter: a TCS file being written through the core library's
// writer (whole or not at all, never over an input, never through a link). The pure-Python half
// (quorlin/_writer.py) gives it its manners: context manager, str labels, docstrings.

#include "PathArgument.h"

#include "TcsWriter.h"

#include <pybind11/pybind11.h>

#include <memory>

namespace py = pybind11;

class CTcsWriterObject {
public:
    /// header: None for a minimal header, else the header's bytes as they stand in a TCS file.
    /// inputs: paths of the files the samples come from, which the target may not be.
    CTcsWriterObject(py::handle path, py::handle header, py::handle inputs);

    /// A quorlin.Sample, copied as it stands in the file it was read from.
    void WriteSample(py::handle sample);
    /// A sample from values: a 2-D uint8 array of any strides, label units as stored (two bytes
    /// each), lines as (x1, y1, x2, y2) rows (anything numpy makes an (n, 4) integer array of).
    void WriteValues(py::handle image, py::handle labelUnits, py::handle lines);
    /// Each item a Sample or a tuple (image, label[, lines]); labels go through encodeLabel.
    /// Returns the number written.
    int64_t WriteAll(py::handle items, py::handle encodeLabel);
    /// Puts the whole file in place; the object is then spent.
    void Commit();
    /// Drops the file: nothing appears under its name.
    void Abandon() { m_writer.reset(); }
    int64_t Written() const { return m_nWritten; }
    bool IsOpen() const { return m_writer != nullptr; }

private:
    /// Raises in Python what the module makes of the failure being handled, naming the path.
    [[noreturn]] void Raise() const;
    CTcsWriter& Writer();
    void Write(const CTcsRecordValues& record);

    CPathArgument m_path;
    std::unique_ptr<CTcsWriter> m_writer;
    int64_t m_nWritten = 0;
};

void BindTcsWriter(py::module_& module);

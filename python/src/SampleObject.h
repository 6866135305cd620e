#pragma once
// One sample as Python sees it: a record's place in the file, its size, label and lines, and
// its pixels as a numpy array that owns the buffer the reader filled from the file.

#include "view/PageReader.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

namespace py = pybind11;

class CSampleObject {
public:
    int64_t m_nRecord = 0; ///< from 1, in file order, damaged records counted
    int64_t m_nPage = 0; ///< the viewer's page that shows it, from 1
    uint64_t m_nOffset = 0; ///< byte offset of the record in the file
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    unsigned char m_label[CPageReader::kLabelBytes] = {}; ///< normalized, zero-terminated
    std::vector<CGroundTruthLine> m_lines; ///< those the sample holds, x1, y1, x2, y2
    py::array_t<uint8_t> m_image; ///< (height, width), rows not padded

    /// The black-and-white copy the viewer draws: every pixel that is not white (255) black.
    py::array_t<uint8_t> BlackAndWhite() const;
    py::array_t<int32_t> Lines() const;
    py::bytes LabelBytes() const;
    py::str Label() const;
    std::string Repr() const;
};

/// Takes the sample in slot k of the page the reader holds: the pixel buffer moves into the
/// numpy array, so the reader holds no image for that slot afterwards. Needs the GIL.
CSampleObject TakeSample(CPageReader& reader, int k);

/// The record number of slot k of the page held.
int64_t RecordOfSlot(const CPageReader& reader, int k);

/// Binds the Sample class.
void BindSample(py::module_& module);

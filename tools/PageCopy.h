#pragma once
// A copy of the page the reader holds, for work on another thread while the reader goes on to
// the next page. The copy keeps its pixel buffers for the next page copied into it, so a run of
// pages costs no allocations once the buffers are large enough.

#include "PageReader.h"

namespace tool {

struct CPageCopy {
    /// The samples, title and page number; no file is open in it. Its Sample(k) gives what the
    /// page state holds (sizes, lines, label, pixels, offset, cut short), not the record number
    /// and problem, which only the reader that read the page knows.
    CPageReader page;
    size_t capacity[CPageReader::kSampleSlots] = {};
};

/// Copies the samples of the page held, their pixels included. Throws std::bad_alloc when a
/// pixel buffer cannot be allocated.
void CopyPage(const CPageReader& from, CPageCopy& to);

} // namespace tool

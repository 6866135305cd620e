#pragma once
// A copy of the page the reader holds, for work on another thread while the reader goes on to
// the next page. The copy keeps its samples' buffers for the next page copied into it, so a run
// of pages costs no allocations once the buffers are large enough.

#include "PageReader.h"

#include <vector>

namespace tool {

struct CPageCopy {
    CString strFileName; ///< the title of the file the page is from
    int32_t nPage = 0;
    std::vector<CTcsSample> samples; ///< each whole: fields, pixels, record number and problem

    /// The samples as the drawing pass takes them; valid while the copy is unchanged.
    std::vector<CSampleRef> Views() const;
};

/// Copies the samples of the page held, their pixels included. std::bad_alloc when a buffer
/// cannot be allocated.
void CopyPage(const CPageReader& from, CPageCopy& to);

} // namespace tool

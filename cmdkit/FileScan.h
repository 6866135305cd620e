#pragma once
// The one reading of a whole file that info and stats share: once, forward, without pixels,
// with what the file holds counted as it goes.

#include "Progress.h"

#include "PageReader.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tool {

/// What a file holds. Filled as the file is read, so that what was read before a failure stays.
struct CFileScan {
    int32_t headerSize = 0;
    uint64_t length = 0;
    int64_t records = 0;
    int64_t pages = 0;
    std::vector<CTcsProblem> problems; ///< the first kListedProblems
    int64_t problemCount = 0;

    /// kExitFileProblems when the reader found any, kExitSuccess otherwise.
    int Status() const;
};

/// Reads the file at `path` to its end without its pixels, calling `eachSample` for every
/// sample. Throws CFileException when it cannot be opened or read.
void ScanFile(const QString& path, CFileScan& scan, CFileSetProgress& progress,
    const std::function<void(const CSampleRef&)>& eachSample);

} // namespace tool

#pragma once
// The samples of a grid page: a run of records from any record on, read with their pixels
// through a reader's page start table, so a grid page begins at any sample, not only at the
// first of a page of five.

#include "PageReader.h"
#include "TcsSample.h"

#include <cstdint>
#include <functional>
#include <vector>

/// Reads up to nCount samples from record nFirst (counted from 1) on, pixels and all. The
/// reader's page start table first takes pageStarts (as InstallPageStarts takes them), so the
/// page of nFirst is read straight away when its start is known; a page further on is walked
/// to from the last one known, its pixels passed over. Fewer at the end of the file; none past
/// it or while the reader holds no file.
/// With `keeps`, only the samples it keeps are taken, the others passed over: the samples shown
/// of a grid that shows only some. The pixels taken stop at nMaxPixelBytes (one sample at
/// least), so a page of very large samples holds a few of them, not gigabytes.
constexpr size_t kMaxGridPixelBytes = size_t(256) << 20;
std::vector<CTcsSample> ReadGridSamples(CPageReader& reader, const std::vector<uint64_t>& pageStarts,
    int64_t nFirst, int nCount, const std::function<bool(const CSampleRef&)>& keeps = {},
    size_t nMaxPixelBytes = kMaxGridPixelBytes);

#include "GridSamples.h"

std::vector<CTcsSample> ReadGridSamples(CPageReader& reader, const std::vector<uint64_t>& pageStarts,
    int64_t nFirst, int nCount, const std::function<bool(const CSampleRef&)>& keeps)
{
    std::vector<CTcsSample> samples;
    const int64_t perPage = reader.m_nSamplesPerPage;
    if (!reader.m_bFileOpen || nFirst < 1 || nCount <= 0 || perPage <= 0 || (nFirst - 1) / perPage + 1 > INT32_MAX)
        return samples;
    reader.InstallPageStarts(pageStarts);
    const auto nPage = static_cast<int32_t>((nFirst - 1) / perPage + 1);
    // A page not reached yet is walked to from the last one known, passing over the pixels.
    if (reader.m_pageStart.empty())
        reader.ReadPage();
    if (static_cast<int64_t>(reader.m_pageStart.size()) < nPage &&
        reader.ReadPageAt(static_cast<int32_t>(reader.m_pageStart.size())))
        while (static_cast<int64_t>(reader.m_pageStart.size()) < nPage && reader.m_nSamples == perPage)
            reader.PassOverPage();
    if (!reader.ReadPageAt(nPage))
        return samples;
    samples.reserve(static_cast<size_t>(nCount));
    int slot = static_cast<int>((nFirst - 1) % perPage);
    for (;;) {
        for (int k = slot; k < reader.m_nSamples && static_cast<int>(samples.size()) < nCount; ++k)
            if (const CSampleRef sample = reader.Sample(k); !keeps || keeps(sample))
                samples.emplace_back(sample);
        // A page of fewer than five is the file's last.
        if (static_cast<int>(samples.size()) >= nCount || reader.m_nSamples < perPage)
            break;
        reader.ReadPage();
        if (reader.m_nSamples == 0)
            break;
        slot = 0;
    }
    return samples;
}

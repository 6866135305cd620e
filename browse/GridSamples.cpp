/*
 * Collects samples from a given record on: it makes the start of that record's page known, reads
 * the page, then goes on page by page until enough samples or pixel bytes are held or the file
 * ends. The reader itself is moved along and does not return to the page it held before.
 */
#include "GridSamples.h"

std::vector<CTcsSample> ReadGridSamples(CPageReader& reader, const std::vector<uint64_t>& pageStarts,
    int64_t nFirst, int nCount, const std::function<bool(const CSampleRef&)>& keeps, size_t nMaxPixelBytes)
{
    std::vector<CTcsSample> samples;
    const int64_t perPage = reader.m_nSamplesPerPage;
    if (!reader.m_bFileOpen || nFirst < 1 || nCount <= 0 || perPage <= 0 || (nFirst - 1) / perPage + 1 > INT32_MAX)
        return samples;
    reader.InstallPageStarts(pageStarts);
    // With five to a page, record 13 is on page 12 / 5 + 1 = 3, at slot 12 % 5 = 2. The check
    // above keeps the page number within 32 bits.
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
    size_t bytes = 0;
    const auto full = [&] { return static_cast<int>(samples.size()) >= nCount || bytes >= nMaxPixelBytes; };
    for (;;) {
        for (int k = slot; k < reader.m_nSamples && !full(); ++k) {
            const CSampleRef sample = reader.Sample(k);
            if (keeps && !keeps(sample))
                continue;
            if (!samples.empty() && bytes + sample.pixels.size() > nMaxPixelBytes) {
                // Marking the budget as spent makes full() true, so the outer loop ends too and no
                // smaller sample further on is taken past the one left out.
                bytes = nMaxPixelBytes;
                break;
            }
            bytes += sample.pixels.size();
            samples.emplace_back(sample);
        }
        // A page of fewer than five is the file's last.
        if (full() || reader.m_nSamples < perPage)
            break;
        reader.ReadPage();
        if (reader.m_nSamples == 0)
            break;
        slot = 0;
    }
    return samples;
}

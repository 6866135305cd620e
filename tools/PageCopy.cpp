/*
 * Takes the reader's current page into buffers of its own and hands out views of them in sample
 * order.
 */
#include "PageCopy.h"

#include <algorithm>

namespace tool {

std::vector<CSampleRef> CPageCopy::Views() const
{
    std::vector<CSampleRef> views;
    views.reserve(samples.size());
    for (const CTcsSample& sample : samples)
        views.push_back(sample.View());
    return views;
}

void CopyPage(const CPageReader& from, CPageCopy& copy)
{
    copy.strFileName = from.m_strFileName;
    copy.nPage = from.m_nPage;
    // The clamp keeps resize from a negative count and Sample from an index past the slots.
    const int count = std::clamp(from.m_nSamples, 0, CPageReader::kSampleSlots);
    copy.samples.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        copy.samples[static_cast<size_t>(k)].Assign(from.Sample(k));
}

} // namespace tool

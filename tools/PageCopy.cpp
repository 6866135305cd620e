#include "PageCopy.h"

#include <algorithm>
#include <cstring>

namespace tool {

void CopyPage(const CPageReader& from, CPageCopy& copy)
{
    CPageReader& to = copy.page;
    to.m_strFileName = from.m_strFileName;
    to.m_nPage = from.m_nPage;
    to.m_nSamplesPerPage = from.m_nSamplesPerPage;
    const int samples = std::clamp(from.m_nSamples, 0, CPageReader::kSampleSlots);
    for (int k = 0; k < samples; ++k) {
        const size_t bytes = static_cast<size_t>(std::max(0, from.m_nWidth[k])) *
            static_cast<size_t>(std::max(0, from.m_nHeight[k]));
        if (copy.capacity[k] < bytes || !to.m_pImage[k]) {
            to.m_pImage[k].reset();
            copy.capacity[k] = 0;
            const size_t allocated = std::max<size_t>(bytes, 1);
            to.m_pImage[k].reset(new unsigned char[allocated]);
            copy.capacity[k] = allocated;
        }
        if (bytes && from.m_pImage[k])
            std::memcpy(to.m_pImage[k].get(), from.m_pImage[k].get(), bytes);
        to.m_nWidth[k] = from.m_nWidth[k];
        to.m_nHeight[k] = from.m_nHeight[k];
        to.m_nLineCount[k] = from.m_nLineCount[k];
        to.m_recordOffset[k] = from.m_recordOffset[k];
        to.m_bCutShort[k] = from.m_bCutShort[k];
        std::memcpy(to.m_label[k], from.m_label[k], sizeof to.m_label[k]);
        std::memcpy(to.m_line[k], from.m_line[k], sizeof to.m_line[k]);
    }
    to.m_nSamples = samples;
}

} // namespace tool

#include "PageReader.h"

#include <algorithm>

int CPageReader::ReadRecordsAt(std::span<const CRecordPlace> places)
{
    if (!m_bFileOpen)
        return 0;
    ReleaseSamples();
    // Nothing read here counts as checked, and nothing is listed twice: the watermark is
    // passed for the reads and put back after them, a read error included.
    const struct CCheckedKept {
        uint64_t& checked;
        const uint64_t before;
        ~CCheckedKept() { checked = before; }
    } kept{m_nCheckedUpTo, m_nCheckedUpTo};
    m_nCheckedUpTo = UINT64_MAX;
    const size_t count = std::min(places.size(), static_cast<size_t>(std::clamp(m_nSamplesPerPage, 0, kSampleSlots)));
    for (const CRecordPlace& place : places.first(count))
        if (ReadRecordIntoSlot(m_nSamples, place.nOffset, place.nRecord, place.nSize))
            ++m_nSamples;
    TellNewEnd();
    return m_nSamples;
}

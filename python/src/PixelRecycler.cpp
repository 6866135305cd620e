#include "PixelRecycler.h"

#include <utility>

void CPixelRecycler::Put(int k, CPixelBuffer buffer)
{
    if (m_bClosed || k < 0 || k >= CPageReader::kSampleSlots || buffer.nBytes <= m_kept[k].nBytes)
        return;
    m_kept[k] = std::move(buffer);
}

void CPixelRecycler::GiveTo(CPageReader& reader)
{
    for (int k = 0; k < CPageReader::kSampleSlots; ++k)
        if (m_kept[k].data)
            reader.ReturnPixels(k, std::exchange(m_kept[k], CPixelBuffer{}));
}

void CPixelRecycler::Close()
{
    m_bClosed = true;
    for (CPixelBuffer& buffer : m_kept)
        buffer = CPixelBuffer{};
}

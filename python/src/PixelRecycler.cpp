/*
 * Keeps one spare buffer between samples: Put fills it, GiveTo empties it.
 */
#include "PixelRecycler.h"

#include <utility>

void CPixelRecycler::Put(CPixelBuffer buffer)
{
    if (m_bClosed || buffer.nBytes <= m_kept.nBytes)
        return;
    m_kept = std::move(buffer);
}

void CPixelRecycler::GiveTo(CPageReader& reader, int k)
{
    // The exchange resets nBytes too; a stale size would make Put turn smaller buffers away.
    if (m_kept.data)
        reader.ReturnPixels(k, std::exchange(m_kept, CPixelBuffer{}));
}

void CPixelRecycler::Close()
{
    m_bClosed = true;
    m_kept = CPixelBuffer{};
}

#pragma once
// Pixel buffers that come back from numpy. An iterator hands each sample's pixels to numpy
// without a copy; when the caller lets go of a sample, its buffer comes back here instead of
// to the system, and the iterator hands it to its reader before the next page, which is read
// into it. So iterating a file reuses a page's worth of memory that is already mapped and
// cached, as the viewer's paging does, instead of asking the system for fresh pages for every
// sample. Used only with the GIL held: numpy frees arrays with it.

#include "view/PageReader.h"

#include <memory>

class CPixelRecycler {
public:
    /// A buffer of slot k whose array is gone; kept when larger than the one kept for the slot.
    void Put(int k, CPixelBuffer buffer);
    /// Gives the buffers kept to the reader, each for its own slot.
    void GiveTo(CPageReader& reader);
    /// The iterator is done: buffers that come back from now on are released.
    void Close();

private:
    CPixelBuffer m_kept[CPageReader::kSampleSlots];
    bool m_bClosed = false;
};

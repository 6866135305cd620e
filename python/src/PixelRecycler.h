#pragma once
// Pixel buffers that come back from numpy. An iterator reads each sample's pixels into a buffer
// that it hands to numpy without a copy; when the caller lets go of a sample, its buffer comes
// back here instead of to the system, and the next sample is read into it. So iterating a file
// holds the pixels of the samples the caller keeps and of one more, in memory that is already
// mapped and cached, instead of asking the system for fresh pages for every sample. Used only
// with the GIL held: numpy frees arrays with it.

#include "PageReader.h"

class CPixelRecycler {
public:
    /// A buffer whose array is gone; kept when larger than the one kept, released otherwise.
    void Put(CPixelBuffer buffer);
    /// Gives the buffer kept to the reader, as the spare of slot k, whose pixels it reads next.
    void GiveTo(CPageReader& reader, int k);
    /// The iterator is done: buffers that come back from now on are released.
    void Close();

private:
    CPixelBuffer m_kept;
    bool m_bClosed = false;
};

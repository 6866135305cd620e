#pragma once
// Scaling a gray image to another size by area averaging, fed a row at a time: each target pixel
// is the mean of the source area it covers, every source pixel counted by the share of it that
// lies in that area. The source rows come top first and are not kept, so an image of any size is
// scaled holding one of its rows and a few rows of sums, never the whole image.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <deque>
#include <vector>

class CAreaScaler {
public:
    /// A source of width x height (both from 1) onto a target of `target`'s size (both from 1).
    /// Throws std::bad_alloc when the target image cannot be allocated.
    CAreaScaler(int32_t width, int32_t height, QSize target);

    /// The next source row, width bytes, 0 black to 255 white.
    void AddRow(const unsigned char* row);
    /// The rows still to come.
    int32_t RowsLeft() const { return m_sourceHeight - m_nextRow; }
    /// The target image (gray), once every row has been added; the rows of a source cut short
    /// before its end stay white.
    QImage Take();

private:
    /// Target row `row` is complete: its sums become pixels.
    void FinishRow(int32_t row);

    int32_t m_sourceWidth;
    int32_t m_sourceHeight;
    int32_t m_targetWidth;
    int32_t m_targetHeight;
    QImage m_target;
    int32_t m_nextRow = 0;
    // The sums of one source row over each target column, weighted by the source pixels' shares
    // measured in 1/targetWidth of a pixel.
    std::vector<int64_t> m_rowSums;
    // The weighted sums of the target rows that have begun and are not complete, the first one
    // being row m_firstOpenRow.
    std::deque<std::vector<int64_t>> m_openRows;
    int32_t m_firstOpenRow = 0;
};

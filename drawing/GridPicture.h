#pragma once
// A page of the grid: as many samples as fit in the window, each gray image at one row height
// with its record number and label under it, wrapped to the window's width. Window-free: the
// viewer draws it on its window, the benchmarks on an image. Units are device pixels of the
// surface drawn on; the grid is never zoomed, its row height is its size.

#include "SamplePlacement.h"
#include "TcsSample.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;

/// How one sample of the grid is shown beyond its image.
struct CGridMark {
    bool bSelected = false;
    bool bDropped = false; ///< drawn greyed and crossed
    bool bFlagged = false; ///< a flag in the image's corner
    /// The label shown in place of the one read (a correction), drawn in the correction's colour.
    std::optional<QString> correctedLabel;
    /// The lines in place of those read (a correction), drawn in the correction's colour.
    std::optional<std::vector<CGroundTruthLine>> correctedLines;
    /// A model's prediction, drawn under the label, and which of its characters are not the
    /// label's (by the alignment of the two, as evaluation aligns them): drawn marked.
    std::optional<QString> prediction;
    std::vector<bool> predictionDiffers;
};

class CGridPicture {
public:
    /// The row heights that zooming the grid steps through; kDefaultRowHeight to begin with.
    static const int kRowHeights[];
    static const int kRowHeightCount;
    static constexpr int kDefaultRowHeight = 64;
    static constexpr int kSpacing = 12; ///< margin round the grid and gap between cells
    static constexpr int kMinCellWidth = 56; ///< room for a record number and a short label

    /// The samples the page may show, in record order: all of them when they fit.
    void SetSamples(std::vector<CTcsSample> samples);
    const std::vector<CTcsSample>& Samples() const { return m_samples; }

    /// Lays the samples out in the room at the row height, with nCaptionLines lines of text
    /// under each image (record number, label, prediction); returns how many fit, at least one
    /// when there is one.
    int Lay(QSize room, int nRowHeight, int nCaptionLines, const QFont& font);
    /// The samples laid out, from the first on.
    int Shown() const { return static_cast<int>(m_cells.size()); }
    /// The most samples a room holds at this row height: cells of the smallest width.
    static int Capacity(QSize room, int nRowHeight, int nCaptionLines, const QFont& font);

    /// The index of the sample shown at the point, -1 for none.
    int CellAt(QPoint point) const;
    /// The whole cell of sample i (image and caption), and its image.
    QRect CellRect(int i) const;
    QRect ImageRect(int i) const;
    /// Where the image of sample i shows, scaled to the row height; empty past those laid out.
    CSamplePlacement Placement(int i) const;
    /// The sample beside sample i: the next or the one before (dx 1 or -1), or the one of the
    /// row below or above nearest under it (dy 1 or -1). -1 past the samples laid out.
    int Neighbour(int i, int dx, int dy) const;

    /// Draws the samples laid out: images, lines in red, captions, and each one's marks.
    void Draw(QPainter& painter, const std::function<CGridMark(const CTcsSample&)>& markOf) const;

private:
    struct Cell {
        QRect cell;
        QRect image;
    };
    /// The image of sample i at the row height, scaled as the zoom scales: pixels kept sharp
    /// when enlarged, each block averaged when made smaller.
    const QImage& Scaled(int i) const;

    std::vector<CTcsSample> m_samples;
    std::vector<Cell> m_cells;
    mutable std::vector<QImage> m_scaled; // by sample, made when first drawn at this height
    int m_nRowHeight = kDefaultRowHeight;
    int m_nCaptionLines = 2;
    QFont m_font;
};

// Where a sample's image shows on a surface, without a window: a page's two copies at a zoom
// and a scroll position, a grid's cell at its row height, the sample coordinates a point of the
// surface stands for (the nearest pixel corner, held to the image), and the handles of lines
// being edited drawn there.
#include "Dc.h"
#include "GridPicture.h"
#include "SampleMarks.h"
#include "SamplePlacement.h"

#include "support/PageState.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(SamplePlacement, APagesCopiesShowAtTheZoomFromTheScrollPosition)
{
    CPageState page;
    AddSample(page, {30, 10, {}, {}, {}});
    AddSample(page, {40, 20, {}, {}, {}});
    struct Case {
        double zoom;
        QPointF scroll;
    };
    for (const Case c : {Case{1, {0, 0}}, Case{2, {10, 30}}, Case{0.5, {3, 0}}}) {
        SCOPED_TRACE(c.zoom);
        const std::vector<CSamplePlacement> placements = PageSamplePlacements(page, 1, c.zoom, c.scroll);
        ASSERT_EQ(placements.size(), 2u);
        // The second sample: 40 under the first (40 from the top, 10 high), at the left margin of
        // 20; its black-and-white copy 20 right of the 40 columns of its gray one.
        const double top = 40 + 10 + 40;
        EXPECT_EQ(placements[0].origin, QPointF(20, top) * c.zoom - c.scroll);
        EXPECT_EQ(placements[1].origin, QPointF(20 + 40 + 20, top) * c.zoom - c.scroll);
        for (const CSamplePlacement& placement : placements) {
            EXPECT_EQ(placement.scale, QSizeF(c.zoom, c.zoom));
            EXPECT_EQ(placement.imageSize, QSize(40, 20));
            EXPECT_EQ(placement.ImageRect().size(), QSizeF(40, 20) * c.zoom);
        }
    }
    EXPECT_TRUE(PageSamplePlacements(page, 2, 1, {}).empty()) << "no third sample";
    EXPECT_TRUE(PageSamplePlacements(page, -1, 1, {}).empty());
}

TEST(SamplePlacement, APointStandsForTheNearestPixelCornerHeldToTheImage)
{
    const CSamplePlacement placement{QPointF(100, 50), QSizeF(4, 4), QSize(40, 20)};
    struct Case {
        QPointF surface;
        QPoint sample;
    };
    const Case cases[] = {
        {{100, 50}, {0, 0}},
        {{100 + 4 * 7, 50 + 4 * 3}, {7, 3}},
        {{100 + 4 * 7 + 1.9, 50 + 4 * 3 - 1.9}, {7, 3}}, // within half a pixel of the corner
        {{100 + 4 * 7 + 2.1, 50 + 4 * 3}, {8, 3}},
        {{0, 0}, {0, 0}}, // above and left of the image
        {{1000, 1000}, {39, 19}}, // below and right of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placement.SamplePointAt(c.surface), c.sample) << c.surface.x() << "," << c.surface.y();
        const QPointF back = placement.ToSurface(placement.ToSample(c.surface));
        EXPECT_NEAR(back.x(), c.surface.x(), 1e-9);
        EXPECT_NEAR(back.y(), c.surface.y(), 1e-9);
    }
    EXPECT_EQ(placement.ToSurface(QPointF(7, 3)), QPointF(128, 62));
}

TEST(SamplePlacement, AGridCellShowsItsImageScaledToTheRowHeight)
{
    CGridPicture picture;
    std::vector<CTcsSample> samples(3);
    for (int k = 0; k < 3; ++k) {
        samples[static_cast<size_t>(k)].nRecord = k + 1;
        samples[static_cast<size_t>(k)].nWidth = 90;
        samples[static_cast<size_t>(k)].nHeight = 30;
        samples[static_cast<size_t>(k)].pixels.assign(90 * 30, 200);
    }
    picture.SetSamples(samples);
    QFont font = CDC::DefaultFont();
    font.setPixelSize(12);
    ASSERT_EQ(picture.Lay(QSize(800, 400), 64, 2, font), 3);
    for (int i = 0; i < 3; ++i) {
        const CSamplePlacement placement = picture.Placement(i);
        const QRect image = picture.ImageRect(i);
        EXPECT_EQ(placement.origin, QPointF(image.topLeft()));
        EXPECT_EQ(placement.scale, QSizeF(image.width() / 90.0, 64 / 30.0));
        EXPECT_EQ(placement.ImageRect(), QRectF(image));
        EXPECT_EQ(placement.SamplePointAt(placement.ToSurface(QPointF(45, 15))), QPoint(45, 15));
    }
    EXPECT_TRUE(picture.Placement(3).IsEmpty()) << "past those laid out";
}

TEST(SamplePlacement, LineHandlesShowOnTheEndsTheSelectedLineInTheSelectionsColour)
{
    QImage surface(200, 100, QImage::Format_RGB32);
    surface.fill(Qt::white);
    const CSamplePlacement placement{QPointF(10, 10), QSizeF(3, 3), QSize(50, 25)};
    const std::vector<CGroundTruthLine> lines = {{5, 5, 40, 5}, {10, 20, 45, 20}};
    {
        QPainter painter(&surface);
        DrawLineHandles(painter, placement, lines, 1);
    }
    const auto at = [&](QPointF sample) { return surface.pixel(placement.ToSurface(sample).toPoint()); };
    for (const QPointF end : {QPointF(5, 5), QPointF(40, 5), QPointF(22, 5)})
        EXPECT_EQ(at(end), kCorrectionRgb) << end.x();
    for (const QPointF end : {QPointF(10, 20), QPointF(45, 20), QPointF(30, 20)})
        EXPECT_EQ(at(end), 0xFF0078D7u) << end.x();
    EXPECT_EQ(surface.pixel(5, 90), 0xFFFFFFFFu) << "nothing beside them";
}

} // namespace

// The grid's picture without a window: cells wrapped to the room's width and cut at its
// height, each image at the row height pixel for pixel, the marks drawn over it, the
// neighbours the arrows go to.
#include "Dc.h"
#include "GridPicture.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace {

CTcsSample Sample(int64_t record, int width, int height)
{
    CTcsSample sample;
    sample.nRecord = record;
    sample.nWidth = width;
    sample.nHeight = height;
    sample.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t k = 0; k < sample.pixels.size(); ++k)
        sample.pixels[k] = static_cast<unsigned char>((k * 37) % 200);
    return sample;
}

TEST(GridPicture, CellsWrapToTheWidthAndStopAtTheHeight)
{
    CGridPicture picture;
    std::vector<CTcsSample> samples;
    for (int k = 1; k <= 40; ++k)
        samples.push_back(Sample(k, 80, 32));
    picture.SetSamples(samples);
    const QSize room(400, 300);
    QFont font = CDC::DefaultFont();
    font.setPixelSize(12);
    const int shown = picture.Lay(room, 32, 2, font);
    ASSERT_GT(shown, 4);
    ASSERT_LT(shown, 40);
    EXPECT_LE(shown, CGridPicture::Capacity(room, 32, 2, font));
    int rows = 1;
    for (int i = 0; i < shown; ++i) {
        const QRect cell = picture.CellRect(i);
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(cell)) << i;
        EXPECT_EQ(picture.ImageRect(i).size(), QSize(80, 32)) << "the row height is the image's own";
        if (i > 0 && cell.top() > picture.CellRect(i - 1).top())
            ++rows;
    }
    EXPECT_GT(rows, 1) << "wrapped";
    // Below and right: the cell of the next row nearest under it; past the end, none.
    EXPECT_EQ(picture.Neighbour(0, 1, 0), 1);
    EXPECT_EQ(picture.CellRect(picture.Neighbour(0, 0, 1)).left(), picture.CellRect(0).left());
    EXPECT_EQ(picture.Neighbour(0, 0, -1), -1);
    EXPECT_EQ(picture.Neighbour(shown - 1, 1, 0), -1);
    EXPECT_EQ(picture.CellAt(picture.ImageRect(3).center()), 3);
    EXPECT_EQ(picture.CellAt(QPoint(room.width() - 1, room.height() - 1)), -1);
}

TEST(GridPicture, ImagesAtTheirHeightAreTheirPixelsAndMarksDrawOverThem)
{
    CGridPicture picture;
    picture.SetSamples({Sample(7, 50, 24), Sample(8, 30, 24)});
    QFont font = CDC::DefaultFont();
    font.setPixelSize(12);
    ASSERT_EQ(picture.Lay(QSize(300, 200), 24, 3, font), 2);
    const auto draw = [&](const CGridMark& mark) {
        QImage image = WhiteImage(300, 200);
        QPainter painter(&image);
        picture.Draw(painter, [&](const CTcsSample& sample) { return sample.nRecord == 8 ? mark : CGridMark{}; });
        return image;
    };
    const QImage plain = draw({});
    for (int i = 0; i < 2; ++i) {
        const CTcsSample& sample = picture.Samples()[static_cast<size_t>(i)];
        const QPoint at = picture.ImageRect(i).topLeft();
        for (int y = 0; y < sample.nHeight; ++y)
            for (int x = 0; x < sample.nWidth; ++x)
                ASSERT_EQ(plain.pixel(at + QPoint(x, y)), Gray(sample.pixels[static_cast<size_t>(y) * sample.nWidth + x]))
                    << i << " at " << x << ", " << y;
    }
    // Dropped: record 8's image greyed (lighter) and crossed, record 7's untouched.
    CGridMark dropped;
    dropped.bDropped = true;
    const QImage marked = draw(dropped);
    const QRect image = picture.ImageRect(1);
    EXPECT_GT(qGray(marked.pixel(image.center() + QPoint(5, -8))), qGray(plain.pixel(image.center() + QPoint(5, -8))));
    EXPECT_EQ(marked.copy(picture.CellRect(0)), plain.copy(picture.CellRect(0)));
    // A prediction with a differing character: red under the label.
    CGridMark predicted;
    predicted.prediction = QStringLiteral("AB");
    predicted.predictionDiffers = {false, true};
    const QImage withPrediction = draw(predicted);
    const QRect captions = picture.CellRect(1).adjusted(0, 24, 0, 0);
    int red = 0;
    for (int y = captions.top(); y <= captions.bottom(); ++y)
        for (int x = captions.left(); x <= captions.right(); ++x)
            red += qRed(withPrediction.pixel(x, y)) > 150 && qGreen(withPrediction.pixel(x, y)) < 80;
    EXPECT_GT(red, 5) << "the differing character in the difference colour";
}

} // namespace

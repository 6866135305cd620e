// Gray image output on a QImage: the bitmap description, where pixels land, what draws nothing.
#include "GrayImage.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// A 5 x 3 image: rows of 8 bytes, the last 3 of each a black pad that must never show.
const std::vector<unsigned char> kFiveWide = {
    0, 1, 2, 3, 4, 0, 0, 0, //
    100, 101, 254, 255, 128, 0, 0, 0, //
    200, 201, 202, 203, 204, 0, 0, 0, //
};

/// The image drawn pixel for pixel with its top-left pixel at (left, top), on white.
QImage Expected(int width, int height, int left, int top, int columns = 5, int rows = 3)
{
    QImage image = WhiteImage(width, height);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            image.setPixel(left + x, top + y, Gray(kFiveWide[static_cast<size_t>(y * 8 + x)]));
    return image;
}

TEST(FillGrayBitmapInfo, HeaderAndGrayTable)
{
    struct Case {
        int width, height, bitCount;
        int32_t biHeight;
        uint16_t biBitCount;
    };
    const Case cases[] = {
        {100, 50, 8, -50, 8}, {5, -7, 8, -7, 8}, // already negative: same magnitude, still top-down
        {3, 0, 8, 0, 8}, {1, INT_MIN, 8, INT_MIN, 8},
        {4, 4, 0x10018, -4, 24}, // the low 16 bits; no table for other bit counts
    };
    for (const Case& c : cases) {
        BITMAPINFO info;
        std::memset(&info, 0xAB, sizeof info);
        FillGrayBitmapInfo(&info, c.width, c.height, c.bitCount);
        const BITMAPINFOHEADER& h = info.bmiHeader;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.biHeight) << c.height;
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.biBitCount);
        EXPECT_EQ(h.biCompression, BI_RGB);
        EXPECT_EQ(h.biSizeImage | h.biClrUsed | h.biClrImportant, 0u);
        EXPECT_EQ(h.biXPelsPerMeter | h.biYPelsPerMeter, 0);
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD& e = info.bmiColors[i];
            if (c.bitCount == 8) {
                ASSERT_TRUE(e.rgbBlue == i && e.rgbGreen == i && e.rgbRed == i && e.rgbReserved == 0) << i;
            } else {
                ASSERT_TRUE(e.rgbBlue == 0xAB && e.rgbReserved == 0xAB) << i;
            }
        }
    }
    FillGrayBitmapInfo(nullptr, 1, 1, 8);
}

TEST(DrawGrayImage, ShowsEachPixelAtTheRectangleTopRowFirst)
{
    QImage image = WhiteImage(30, 30);
    {
        QPainter painter(&image);
        const RECT rect{10, 20, 15, 23};
        DrawGrayImage(&painter, kFiveWide.data(), 3, 5, 8, &rect);
    }
    EXPECT_EQ(FirstDifference(image, Expected(30, 30, 10, 20)), "");
}

TEST(DrawGrayImage, DrawsNothing)
{
    struct Case {
        const char* name;
        const unsigned char* pixels;
        int height, width;
        RECT rect;
        bool nullRect;
    };
    const Case cases[] = {
        {"null rectangle", kFiveWide.data(), 3, 5, {10, 20, 15, 23}, true},
        {"null pixels", nullptr, 3, 5, {10, 20, 15, 23}, false},
        {"width 0", kFiveWide.data(), 3, 0, {10, 20, 10, 23}, false},
        {"height 0", kFiveWide.data(), 0, 5, {10, 20, 15, 20}, false},
        {"rectangle not of the image's size", kFiveWide.data(), 3, 5, {10, 20, 14, 23}, false},
        {"rectangle whose width wraps to 5", kFiveWide.data(), 3, 5, {INT_MAX - 2, 0, INT_MIN + 2, 3}, false},
    };
    for (const Case& c : cases) {
        QImage image = WhiteImage(30, 30);
        {
            QPainter painter(&image);
            DrawGrayImage(&painter, c.pixels, c.height, c.width, 8, c.nullRect ? nullptr : &c.rect);
        }
        EXPECT_EQ(FirstDifference(image, WhiteImage(30, 30)), "") << c.name;
    }
    const RECT rect{10, 20, 15, 23};
    DrawGrayImage(nullptr, kFiveWide.data(), 3, 5, 8, &rect); // no device: nothing happens
}

TEST(CopyGrayImage, CopiesTheSmallerOfBoxAndImage)
{
    struct Case {
        CDestinationBox box;
        int rows;
        int columns;
    };
    const Case cases[] = {
        {{10, 20, 3, 2}, 2, 3},
        {{10, 20, 8, 6}, 3, 5},
        {{10, 20, -3, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        QImage image = WhiteImage(30, 30);
        int result = -1;
        {
            QPainter painter(&image);
            result = CopyGrayImage(&painter, c.box, 8, kFiveWide.data(), 3, 5);
        }
        EXPECT_EQ(result, c.rows);
        EXPECT_EQ(FirstDifference(image, Expected(30, 30, 10, 20, c.columns, c.rows)), "") << c.box.width;
    }
}

// The view moves the origin by the scroll position and the device clips what is not to be
// painted; the image lands where the moved origin says, and the clip keeps the rest white.
TEST(DrawGrayImage, FollowsTheOriginAndTheClip)
{
    const RECT rect{10, 20, 15, 23};
    QImage shifted = WhiteImage(30, 30);
    {
        QPainter painter(&shifted);
        painter.translate(-7, -15);
        DrawGrayImage(&painter, kFiveWide.data(), 3, 5, 8, &rect);
    }
    EXPECT_EQ(FirstDifference(shifted, Expected(30, 30, 3, 5)), "");

    QImage clipped = WhiteImage(30, 30);
    {
        QPainter painter(&clipped);
        painter.setClipRect(QRect(11, 21, 2, 2));
        DrawGrayImage(&painter, kFiveWide.data(), 3, 5, 8, &rect);
    }
    QImage expected = WhiteImage(30, 30);
    for (const QPoint p : {QPoint(11, 21), QPoint(12, 21), QPoint(11, 22), QPoint(12, 22)})
        expected.setPixel(p, Expected(30, 30, 10, 20).pixel(p));
    EXPECT_EQ(FirstDifference(clipped, expected), "");

    // Scrolled so far that only the image's last column is on the device.
    QImage edge = WhiteImage(30, 30);
    {
        QPainter painter(&edge);
        painter.translate(-14, -20);
        DrawGrayImage(&painter, kFiveWide.data(), 3, 5, 8, &rect);
    }
    QImage lastColumn = WhiteImage(30, 30);
    for (int y = 0; y < 3; ++y)
        lastColumn.setPixel(0, y, Gray(kFiveWide[static_cast<size_t>(y * 8 + 4)]));
    EXPECT_EQ(FirstDifference(edge, lastColumn), "");
}

} // namespace

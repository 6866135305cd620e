// The PNG files of tcstool's own encoder read back by Qt's PNG reader (libpng, which also checks
// every chunk's CRC): each pixel of gray, two-level and RGB images of odd widths, rows taken
// from memory with padding between them, one encoder used for one image after another.
#include "PngEncoder.h"
#include "PngStream.h"

#include "SafeWrite.h"

#include <QFile>
#include <QImage>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

QImage Decode(const CPngEncoder& encoder)
{
    return QImage::fromData(encoder.Data(), static_cast<int>(encoder.Size()), "PNG");
}

struct Size {
    int width;
    int height;
};

// Odd widths around the byte edges of two-level rows (1, 7, 9, 15, 17 pixels), a small sample,
// and one row and one column alone.
constexpr Size kSizes[] = {{1, 1}, {3, 2}, {7, 5}, {9, 4}, {15, 3}, {17, 9}, {81, 49}, {1, 30}, {255, 1}};

TEST(PngEncoder, GrayAndTwoLevelImagesOfOddWidthsReadBackPixelForPixel)
{
    CPngEncoder encoder;
    std::mt19937 random(13);
    for (const Size& size : kSizes) {
        const size_t stride = static_cast<size_t>(size.width) + 3; // rows lie apart in memory
        std::vector<uint8_t> pixels(stride * static_cast<size_t>(size.height));
        for (uint8_t& p : pixels)
            p = static_cast<uint8_t>(random());
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * stride + x]; };
        const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height);

        ASSERT_TRUE(encoder.EncodeGray(pixels.data(), size.width, size.height, stride)) << what;
        const QImage gray = Decode(encoder);
        ASSERT_EQ(gray.size(), QSize(size.width, size.height)) << what;
        EXPECT_TRUE(gray.isGrayscale()) << what;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                ASSERT_EQ(qGray(gray.pixel(x, y)), at(x, y)) << what << " gray at " << x << "," << y;

        ASSERT_TRUE(encoder.EncodeTwoLevel(pixels.data(), size.width, size.height, stride)) << what;
        const QImage twoLevel = Decode(encoder);
        ASSERT_EQ(twoLevel.size(), QSize(size.width, size.height)) << what;
        EXPECT_EQ(twoLevel.depth(), 1) << what;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                ASSERT_EQ(qGray(twoLevel.pixel(x, y)), at(x, y) >= 128 ? 255 : 0)
                    << what << " two-level at " << x << "," << y;
    }
}

TEST(PngEncoder, ColourImagesReadBackPixelForPixel)
{
    CPngEncoder encoder;
    std::mt19937 random(7);
    for (const Size& size : kSizes) {
        QImage image(size.width, size.height, QImage::Format_RGB32);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                image.setPixel(x, y, random() | 0xFF000000u);
        ASSERT_TRUE(encoder.Encode(image));
        EXPECT_EQ(Decode(encoder).convertToFormat(QImage::Format_RGB32), image)
            << size.width << " x " << size.height;
    }
}

TEST(PngEncoder, AChangedByteIsFoundByTheReader)
{
    // The read-backs above prove the checksums only if the reader checks them: it refuses a file
    // whose image data no longer matches its CRC.
    CPngEncoder encoder;
    const uint8_t pixels[9] = {0, 40, 80, 120, 160, 200, 240, 255, 7};
    ASSERT_TRUE(encoder.EncodeGray(pixels, 3, 3, 3));
    std::vector<uint8_t> file(encoder.Data(), encoder.Data() + encoder.Size());
    ASSERT_FALSE(QImage::fromData(file.data(), static_cast<int>(file.size()), "PNG").isNull());
    file[file.size() - 12 - 1] ^= 0x01; // the last byte of the IDAT chunk's CRC, before IEND
    EXPECT_TRUE(QImage::fromData(file.data(), static_cast<int>(file.size()), "PNG").isNull());
}

TEST(PngEncoder, NothingToEncode)
{
    CPngEncoder encoder;
    const uint8_t pixel = 0;
    EXPECT_FALSE(encoder.EncodeGray(&pixel, 0, 1, 1));
    EXPECT_FALSE(encoder.EncodeTwoLevel(&pixel, 1, 0, 1));
    EXPECT_FALSE(encoder.EncodeGray(nullptr, 1, 1, 1));
    EXPECT_FALSE(encoder.Encode(QImage()));
}

/// n colours, half of them gray, for a palette.
std::vector<QRgb> SomeColours(int n)
{
    std::vector<QRgb> colours;
    for (int i = 0; i < n; ++i)
        colours.push_back(i % 2 == 0 ? qRgb(i, i, i) : qRgb(i, 0, 255 - i));
    return colours;
}

/// Every gray level at its own index but 3 and 200, whose places hold red and blue: the palette
/// a page of gigabytes is written with.
std::vector<QRgb> LevelsAsIndices()
{
    std::vector<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(qRgb(i, i, i));
    colours[3] = qRgb(255, 0, 0);
    colours[200] = qRgb(0, 0, 255);
    return colours;
}

// A picture streamed a band at a time reads back pixel for pixel, whether it is compressed in one
// stream or, as a picture of gigabytes is, in pieces of rows on several threads (a band of
// several pieces, a piece of one row, and a last band shorter than the others), as RGB or as
// indices into a palette of its colours.
TEST(PngStream, BandsReadBackPixelForPixelInOneStreamOrInPieces)
{
    struct Case {
        int width, height, bandRows, threads;
        int64_t largeFrom; // bytes as RGB from which the picture is compressed in pieces
        int paletteColours; // 0 for RGB, -1 for LevelsAsIndices()
    };
    const Case cases[] = {
        {97, 61, 16, 1, CPngStream::kLargePictureBytes, 0},
        {97, 61, 16, 3, 0, 0},
        {1500, 2000, 2000, 4, 0, 0}, // one band in three pieces of up to 931 rows
        {1500, 2000, 700, 4, 0, 0},
        {1, 5, 2, 2, 0, 0},
        {97, 61, 16, 1, CPngStream::kLargePictureBytes, 200},
        {97, 61, 16, 1, 0, 3}, // fast, in one stream
        {1500, 2000, 700, 4, 0, 256},
        {1, 5, 2, 2, 0, 1},
        {97, 61, 16, 1, 0, -1},
        {1500, 2000, 700, 4, 0, -1},
    };
    ScratchDir dir;
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const std::vector<QRgb> palette = c.paletteColours < 0 ? LevelsAsIndices() : SomeColours(c.paletteColours);
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) { // runs of a colour, and noise between them
                const bool run = (x / 5 + y) % 3 == 0;
                if (palette.empty())
                    picture.setPixel(x, y, run ? qRgb(x % 256, y % 256, 40) : random() | 0xFF000000u);
                else
                    picture.setPixel(x, y, palette[(run ? static_cast<size_t>(x / 5) : random()) % palette.size()]);
            }
        const QString path = dir.QPath("picture.png");
        CSafeFile file(path);
        CPngStream png(file, c.width, c.height, c.threads, c.largeFrom, palette);
        for (int top = 0; top < c.height; top += c.bandRows)
            png.AddRows(picture.copy(0, top, c.width, c.bandRows), std::min(c.bandRows, c.height - top));
        png.Finish();
        file.Commit();
        const QImage read(path, "PNG");
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height) + " on " +
            std::to_string(c.threads) + ", " + std::to_string(c.paletteColours) + " colours";
        ASSERT_FALSE(read.isNull()) << name;
        EXPECT_EQ(read.format(), palette.empty() ? QImage::Format_RGB32 : QImage::Format_Indexed8) << name;
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture) << name;
    }
}

// A colour that the palette does not hold is never written as another one.
TEST(PngStream, AColourOutsideThePaletteIsAnError)
{
    for (const int64_t largeFrom : {CPngStream::kLargePictureBytes, int64_t{0}}) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(2, 2, 2));
        picture.setPixel(39, 29, qRgb(4, 4, 4));
        std::string written;
        CPngStream png([&written](const char* data, size_t size) { written.append(data, size); }, 40, 30, 2,
            largeFrom, SomeColours(3));
        EXPECT_THROW(png.AddRows(picture, 30), std::logic_error) << largeFrom;
    }
    // Of a palette of gray levels at their own indices, a level whose place holds another colour.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(2, 2, 2));
    picture.setPixel(5, 10, qRgb(3, 3, 3));
    CPngStream png([](const char*, size_t) {}, 40, 30, 1, 0, LevelsAsIndices());
    EXPECT_THROW(png.AddRows(picture, 30), std::logic_error);
    EXPECT_THROW(CPngStream([](const char*, size_t) {}, 4, 4, 1, 0, SomeColours(257)), std::logic_error);
}

} // namespace


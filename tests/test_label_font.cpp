// Label text: the font has every GB 2312 character, and labels show as text in their box.
#include "Dc.h"
#include "LabelText.h"
#include "PageDrawing.h"
#include "support/PageState.h"
#include "support/Pixels.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

TEST(LabelFont, HasAGlyphForEveryGb2312Character)
{
    const QFont font = CDC::DefaultFont();
    ASSERT_EQ(QFontInfo(font).family(), font.family()) << "the font is not installed";
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());

    // Every two-byte code the decoder takes is a GB 2312 character; the full-width forms of
    // normalized labels (A3 A1 to A3 FE, and A1 AB for the tilde) are among them.
    int characters = 0;
    QStringList missing;
    for (int first = 0xA1; first <= 0xFE; ++first)
        for (int second = 0xA1; second <= 0xFE; ++second) {
            const unsigned char code[3] = {
                static_cast<unsigned char>(first), static_cast<unsigned char>(second), 0};
            const QString text = LabelToText(code, sizeof code);
            ASSERT_EQ(text.size(), 1) << first << " " << second; // all of GB 2312 is in the BMP
            if (text.at(0) == QChar::ReplacementCharacter)
                continue;
            ++characters;
            if (!raw.supportsCharacter(text.at(0)))
                missing << QString::asprintf("%02X %02X", first, second);
        }
    EXPECT_EQ(characters, 7445);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}

TEST(LabelFont, ChineseLabelWithFullWidthDigitsInAnOpaqueBox)
{
    // 啊 and the digits 1 and 2 as stored (single-byte units), normalized as the reader does.
    unsigned char label[CPageReader::kLabelBytes] = {0xB0, 0xA1, '1', 0, '2', 0};
    CPageReader::NormalizeLabel(6, label);
    const QString text = LabelToText(label, sizeof label);
    ASSERT_EQ(text, QString::fromUtf8("啊１２"));

    // A 4 x 4 image: the label runs on to the right of the drawn extent, which it does not widen.
    CPageState page;
    AddSample(page, {4, 4, {}, std::vector<unsigned char>(label, label + 6), {}});
    QImage image = WhiteImage(120, 100, QColor(Gray(200)));
    CPagePass pass;
    {
        QPainter painter(&image);
        CDC dc(painter);
        pass = DrawPagePass(dc, page);
    }
    EXPECT_EQ(pass.sizeTotal, QSize(48, 84));

    // The box: from the label's corner (20, 49), as wide as the text and as high as the font.
    const QFontMetrics metrics(CDC::DefaultFont());
    const QRect box(20, 49, metrics.horizontalAdvance(text), metrics.height());
    EXPECT_GE(box.width(), 3 * 16);
    EXPECT_EQ(image.pixel(box.topLeft()), kWhite);
    EXPECT_EQ(image.pixel(box.bottomRight()), kWhite);
    EXPECT_EQ(image.pixel(box.topLeft() - QPoint(1, 0)), Gray(200));
    EXPECT_EQ(image.pixel(box.topLeft() - QPoint(0, 1)), Gray(200));
    EXPECT_EQ(image.pixel(box.bottomRight() + QPoint(1, 0)), Gray(200));
    EXPECT_EQ(image.pixel(box.bottomRight() + QPoint(0, 1)), Gray(200));
    // Each of the three characters shows ink in its third of the box.
    const int third = box.width() / 3;
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(DarkPixels(image, QRect(box.left() + k * third, box.top(), third, box.height())), 5) << k;
}

} // namespace

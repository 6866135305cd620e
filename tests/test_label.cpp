// Label normalization and label text.
#include "LabelText.h"
#include "PageReader.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct UnitCase {
    unsigned char in[2];
    unsigned char out[2];
};

TEST(NormalizeLabel, RewritesEachSingleByteUnit)
{
    const UnitCase cases[] = {
        {{0x30, 0x00}, {0xA3, 0xB0}},
        {{0x39, 0x00}, {0xA3, 0xB9}},
        {{0x41, 0x00}, {0xA3, 0xC1}},
        {{0x7A, 0x00}, {0xA3, 0xFA}},
        {{0x7E, 0x00}, {0xA1, 0xAB}},
        {{0x20, 0x00}, {0xA3, 0xA0}},
        {{0x00, 0x00}, {0xA3, 0x80}},
        {{0xB5, 0x00}, {0xA3, 0xB5}},
        {{0xB0, 0xA1}, {0xB0, 0xA1}},
        {{0x00, 0x31}, {0x00, 0x31}},
    };
    for (const UnitCase& c : cases) {
        unsigned char label[4] = {c.in[0], c.in[1], 0x5A, 0x00};
        CPageReader::NormalizeLabel(2, label);
        EXPECT_EQ(label[0], c.out[0]) << std::hex << int(c.in[0]) << ' ' << int(c.in[1]);
        EXPECT_EQ(label[1], c.out[1]) << std::hex << int(c.in[0]) << ' ' << int(c.in[1]);
        EXPECT_EQ(label[2], 0x5A); // bytes from the length on are never changed
        EXPECT_EQ(label[3], 0x00);
    }
}

TEST(NormalizeLabel, WholeLabels)
{
    struct Case {
        std::vector<unsigned char> in, out;
    };
    const Case cases[] = {
        {{0x31, 0, 0x32, 0, 0x33, 0, 0x34, 0, 0}, {0xA3, 0xB1, 0xA3, 0xB2, 0xA3, 0xB3, 0xA3, 0xB4, 0}},
        {{0xB0, 0xA1, 0x35, 0x00, 0}, {0xB0, 0xA1, 0xA3, 0xB5, 0}},
        {{0x31, 0, 0, 0, 0x32, 0, 0}, {0xA3, 0xB1, 0xA3, 0x80, 0xA3, 0xB2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> label = c.in;
        CPageReader::NormalizeLabel(static_cast<int>(label.size() - 1), label.data());
        EXPECT_EQ(label, c.out);
    }
    unsigned char untouched[2] = {0x31, 0};
    CPageReader::NormalizeLabel(0, untouched);
    EXPECT_EQ(untouched[0], 0x31);
}

TEST(LabelText, DecodesGb2312AndReplacesWhatIsNot)
{
    struct Case {
        std::vector<unsigned char> bytes;
        std::u32string text;
        const char* hex;
    };
    const Case cases[] = {
        {{0xB0, 0xA1, 0xA3, 0xB1, 0xA1, 0xAB, 0}, U"啊１～", "b0a1a3b1a1ab"},
        {{0xA3, 0xA0, 0xA3, 0xB1, 0}, U"\uFFFD１", "a3a0a3b1"}, // normalized space
        {{0xA3, 0x80, 0}, U"\uFFFD", "a380"}, // normalized zero byte
        {{0x00, 0x31, 0xB0, 0xA1}, U"", ""}, // a zero byte ends the label
        {{0x41, 0xB0, 0xA1, 0}, U"A啊", "41b0a1"},
        {{0xB0, 0xA1, 0xB0}, U"啊\uFFFD", "b0a1b0"}, // no terminator within the slot
    };
    for (const Case& c : cases) {
        const QString text = LabelToText(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(text, QString::fromStdU32String(c.text)) << c.hex;
        EXPECT_EQ(LabelToHex(c.bytes.data(), c.bytes.size()), c.hex);
    }
}

TEST(LabelText, ManyLabelsDecodeAsEachAlone)
{
    // Sound labels, ones with units that are no code, an empty one, and one whose last byte
    // begins a unit (its replacement would take the next label's first byte with it).
    const std::vector<std::vector<unsigned char>> kinds = {
        {0xB0, 0xA1, 0xA3, 0xB1, 0xA1, 0xAB},
        {0xA3, 0xA0, 0xA3, 0xB1},
        {},
        {0xA3, 0x80},
        {0x41, 0xB0, 0xA1},
        {0xF7, 0xFE, 0xD7, 0xFA},
    };
    const std::vector<unsigned char> cutInsideAUnit = {0xB0, 0xA1, 0xB0};
    for (const bool withCut : {false, true}) {
        // Enough labels that they are decoded in several pieces.
        QByteArray joined;
        QString expected;
        for (int k = 0; k < 200; ++k) {
            const std::vector<unsigned char>& label =
                withCut && k == 150 ? cutInsideAUnit : kinds[static_cast<size_t>(k) % kinds.size()];
            joined.append(reinterpret_cast<const char*>(label.data()), static_cast<qsizetype>(label.size()));
            joined.append('\0');
            expected += LabelToText(label.data(), label.size()) + QChar(0);
        }
        EXPECT_EQ(LabelsToText(joined), expected) << (withCut ? "with a label cut inside a unit" : "");
    }
    EXPECT_EQ(LabelsToText(QByteArray()), QString());
}

TEST(LabelText, Gb2312CodesAreTheAssignedOnes)
{
    struct Case {
        unsigned char first, second;
        bool code;
    };
    const Case cases[] = {
        {0xB0, 0xA1, true}, // the first hanzi
        {0xA1, 0xA1, true}, // the full-width space
        {0xF7, 0xFE, true}, // the last hanzi
        {0xD7, 0xF9, true}, // row 55 ends here
        {0xD7, 0xFA, false},
        {0xAA, 0xA1, false}, // rows 10 to 15 are unassigned
        {0xA3, 0xA0, false}, // what a space becomes: no code, but not stored as such
        {0xF8, 0xA1, false},
        {0xFF, 0xFE, false},
        {0x00, 0x01, false},
        {0x31, 0x32, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGb2312Code(c.first, c.second), c.code)
            << std::hex << int(c.first) << ' ' << int(c.second);
}

TEST(LabelText, CheckLabelUnitsAsStored)
{
    // A space, a hanzi, a unit that is no code, one that ends the text, a tilde and two zero bytes.
    const unsigned char units[] = {0x20, 0x00, 0xB0, 0xA1, 0xFF, 0xFE, 0x00, 0x01, 0x7E, 0x00, 0x00, 0x00};
    const CLabelUnitCheck check = CheckLabelUnits(units, sizeof units);
    EXPECT_EQ(check.nBadUnits, 2);
    EXPECT_EQ(check.nFirstBad, 2);
    EXPECT_EQ(check.nTextEnd, 3);
    EXPECT_EQ(CheckLabelUnits(units, 4).nBadUnits, 0);
    EXPECT_EQ(CheckLabelUnits(units, 0).nFirstBad, -1);
}

} // namespace

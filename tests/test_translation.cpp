// The programs' texts in the user's language: the translation that the locale chooses, English
// for every language without one, and the reader's problems in both forms, English for files
// and JSON, the user's language for messages.
#include "PageReader.h"
#include "Translation.h"
#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QLocale kChinese(QLocale::Chinese, QLocale::China);

TEST(Translation, TheLocaleChoosesTheLanguageAndEveryOtherStaysEnglish)
{
    const struct {
        const char* locale;
        bool bChinese;
    } cases[] = {
        {"zh_CN", true}, {"C", false}, {"en_US", false},
        {"de_DE", false}, // no translation: English throughout, not Qt's German beside it
        {"zh_TW", false}, // Traditional Chinese is another translation, which there is not
    };
    for (const auto& c : cases) {
        const CTranslation translation{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(translation.IsLoaded(), c.bChinese) << c.locale;
        EXPECT_EQ(Translate("QuorlinResources", "&File"),
            c.bChinese ? QStringLiteral("文件(&F)") : QStringLiteral("&File"))
            << c.locale;
    }
    // Once the translation is gone, the source texts again.
    EXPECT_EQ(CTranslation::Current(), nullptr);
    EXPECT_EQ(Translate("QuorlinResources", "&File"), QStringLiteral("&File"));
}

TEST(Translation, TheLatestTranslationIsInUseUntilItGoes)
{
    const CTranslation chinese(kChinese);
    {
        const CTranslation english(QLocale::c());
        EXPECT_EQ(CTranslation::Current(), &english);
        EXPECT_EQ(Translate("LocationText", "End of file"), QStringLiteral("End of file"));
    }
    EXPECT_EQ(CTranslation::Current(), &chinese);
    EXPECT_EQ(Translate("LocationText", "End of file"), QStringLiteral("文件结尾"));
}

// Damaged files under the Chinese translation: the problem's English words exactly as without
// it, and the Chinese ones with every number in its place, also where the words are made of
// several pieces.
struct ProblemCase {
    const char* name;
    std::function<tcs::Writer()> make;
    const char* english;
    const char* chinese;
};

tcs::Writer FileWithRecord(const tcs::Record& record)
{
    tcs::Writer w;
    w.Header();
    w.Add(record);
    return w;
}

const ProblemCase kProblemCases[] = {
    {"TooManyLines",
        [] {
            return FileWithRecord(tcs::MakeRecord(4, 4, "12", std::vector<tcs::Line>(25, tcs::Line{1, 1, 2, 2})));
        },
        "line count 25 is above 20; lines 21 to 25 are skipped",
        "真值线数 25 超过 20；跳过第 21 至 25 条真值线"},
    {"NegativeWidth",
        [] {
            tcs::Record r = tcs::MakeRecord(4, 4);
            r.width = -3;
            r.pixels.clear();
            return FileWithRecord(r);
        },
        "width -3 is negative; reading stops before this record", "宽度 -3 为负数；在此记录之前停止读取"},
    {"HeaderTooSmall",
        [] {
            tcs::Writer w;
            w.Header(30);
            return w;
        },
        "header size 30 is outside 36 to 136; no records are read",
        "文件头大小 30 不在 36 至 136 之间；不读取任何记录"},
    {"CutInPixels",
        [] {
            tcs::Writer w = FileWithRecord(tcs::MakeRecord(4, 4));
            w.bytes.resize(w.bytes.size() - 6);
            return w;
        },
        "the file ends inside the record's pixels (10 of 16 bytes); only the 3 of 4 rows that begin in the "
        "file are shown, the missing end of the last one white",
        "文件在记录的像素中结束（只有 16 字节中的 10 字节）；只显示在文件中开始的 3 行（共 4 "
        "行），最后一行缺少的部分显示为白色"},
    {"LabelUnitNotGb2312",
        [] {
            tcs::Record r = tcs::MakeRecord(4, 4);
            r.label = {0xA1, 0xA1, 0xFF, 0xFF, 0xFE, 0xFE};
            return FileWithRecord(r);
        },
        "label unit 2 of 3 (ff ff) is neither a GB 2312 code nor a single-byte character, nor are 1 more",
        "标签的第 2 个单元（共 3 个；ff ff）既不是 GB 2312 编码，也不是单字节字符，另有 1 个单元也不是"},
};

void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

class ProblemWords : public ::testing::TestWithParam<ProblemCase> { };

TEST_P(ProblemWords, AreKeptInEnglishAndShownInTheUsersLanguage)
{
    const ProblemCase& c = GetParam();
    const CTranslation translation(kChinese);
    ScratchDir dir;
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(dir.Save(c.make())));
    ASSERT_FALSE(reader.m_problems.empty());
    EXPECT_EQ(reader.m_problems[0].strWhat, QString::fromUtf8(c.english));
    EXPECT_EQ(reader.m_problems[0].strWhatShown, QString::fromUtf8(c.chinese));
}

TEST_P(ProblemWords, AreTheSameTwiceWithoutATranslation)
{
    const ProblemCase& c = GetParam();
    ScratchDir dir;
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(dir.Save(c.make())));
    ASSERT_FALSE(reader.m_problems.empty());
    EXPECT_EQ(reader.m_problems[0].strWhat, QString::fromUtf8(c.english));
    EXPECT_EQ(reader.m_problems[0].strWhatShown, reader.m_problems[0].strWhat);
}

INSTANTIATE_TEST_SUITE_P(Damaged, ProblemWords, ::testing::ValuesIn(kProblemCases),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

} // namespace

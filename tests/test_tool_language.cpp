// tcstool in the user's language: help, usage errors and messages follow the locale, English
// without a translation for it; what it prints for scripts is the same in every language.
#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct LocaleRun {
    int status = -1;
    QString out;
    QString err;
};

/// tcstool with LANG set and the variables that would outrank it cleared.
LocaleRun RunIn(const char* lang, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TCSTOOL_PATH), arguments);
    LocaleRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

/// One sample whose line count is above what a record holds: shown, with a problem.
QString DamagedFile(ScratchDir& dir)
{
    tcs::Writer w;
    w.Header();
    w.Add(tcs::MakeRecord(4, 4, "12", std::vector<tcs::Line>(25, tcs::Line{1, 1, 2, 2})));
    return dir.Save(w, "damaged.tcs");
}

struct LanguageCase {
    const char* lang;
    const char* exportUsage; // the first line of export --help
    const char* helpWords[3]; // in the overview and a command's help
    const char* unknownOption; // all of standard error
    const char* problem; // the damaged file's problem, in the message on standard error
};

const LanguageCase kLanguages[] = {
    {"zh_CN.UTF-8", "用法：tcstool export 文件... -o 目录 [--from N]",
        {"命令：", "选项：", "  -h, --help           显示此帮助。"},
        "tcstool: 未知选项“bogus”。\n用法：tcstool info 文件... [--json] [--recursive]\n",
        "damaged.tcs：记录 1（偏移量 40）：真值线数 25 超过 20；跳过第 21 至 25 条真值线\n"},
    {"C", "usage: tcstool export FILES... -o DIR [--from N]",
        {"Commands:", "Options:", "  -h, --help          Show this help."},
        "tcstool: Unknown option 'bogus'.\nusage: tcstool info FILES... [--json] [--recursive]\n",
        "damaged.tcs: record 1 (offset 40): line count 25 is above 20; lines 21 to 25 are skipped\n"},
    // A language without a translation: English, as if the translation were missing.
    {"de_DE.UTF-8", "usage: tcstool export FILES... -o DIR [--from N]",
        {"Commands:", "Options:", "  -h, --help          Show this help."},
        "tcstool: Unknown option 'bogus'.\nusage: tcstool info FILES... [--json] [--recursive]\n",
        "damaged.tcs: record 1 (offset 40): line count 25 is above 20; lines 21 to 25 are skipped\n"},
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.lang; }

class ToolLanguage : public ::testing::TestWithParam<LanguageCase> { };

TEST_P(ToolLanguage, HelpUsageErrorsAndMessagesFollowTheLocale)
{
    const LanguageCase& c = GetParam();
    const LocaleRun overview = RunIn(c.lang, {QStringLiteral("--help")});
    EXPECT_EQ(overview.status, 0);
    EXPECT_TRUE(overview.out.contains(QString::fromUtf8(c.helpWords[0]))) << overview.out.toStdString();

    const LocaleRun help = RunIn(c.lang, {QStringLiteral("export"), QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QString::fromUtf8(c.exportUsage))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QLatin1Char('\n') + QString::fromUtf8(c.helpWords[1]) + QLatin1Char('\n')))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QString::fromUtf8(c.helpWords[2]))) << help.out.toStdString();

    const LocaleRun usage =
        RunIn(c.lang, {QStringLiteral("info"), QStringLiteral("--bogus"), QStringLiteral("x")});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, QString::fromUtf8(c.unknownOption));

    ScratchDir dir;
    const LocaleRun page = RunIn(c.lang, {QStringLiteral("page"), DamagedFile(dir), QStringLiteral("1")});
    EXPECT_EQ(page.status, 1);
    EXPECT_TRUE(page.err.endsWith(QString::fromUtf8(c.problem))) << page.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, ToolLanguage, ::testing::ValuesIn(kLanguages),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
        std::string name = info.param.lang;
        return name.substr(0, name.find('.'));
    });

// Reports on standard output, JSON (with a file's error and a problem's words) and --version are
// byte for byte the same whatever the language; only standard error differs.
TEST(ToolLanguage, OutputForScriptsIsTheSameInEveryLanguage)
{
    ScratchDir dir;
    const QString damaged = DamagedFile(dir);
    const QString missing = dir.QPath("missing.tcs");
    const QList<QStringList> commands = {
        {QStringLiteral("info"), damaged},
        {QStringLiteral("info"), QStringLiteral("--json"), damaged, missing},
        {QStringLiteral("info"), damaged, missing},
        {QStringLiteral("page"), damaged, QStringLiteral("1")},
        {QStringLiteral("render"), damaged, QStringLiteral("1"), QStringLiteral("-o"), dir.QPath("page.png")},
        {QStringLiteral("stats"), damaged},
        {QStringLiteral("stats"), QStringLiteral("--json"), damaged, missing},
        {QStringLiteral("--version")},
    };
    for (const QStringList& arguments : commands) {
        const LocaleRun english = RunIn("C", arguments);
        const LocaleRun chinese = RunIn("zh_CN.UTF-8", arguments);
        const std::string command = arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(english.out.isEmpty()) << command;
        EXPECT_EQ(chinese.out, english.out) << command;
        EXPECT_EQ(chinese.status, english.status) << command;
        EXPECT_FALSE(chinese.out.contains(QStringLiteral("无法"))) << command;
    }
    // The message about the missing file is the user's; the JSON beside it is not.
    const LocaleRun json =
        RunIn("zh_CN.UTF-8", {QStringLiteral("info"), QStringLiteral("--json"), damaged, missing});
    EXPECT_TRUE(json.out.contains(QStringLiteral("\"what\": \"line count 25 is above 20")))
        << json.out.toStdString();
    EXPECT_TRUE(json.err.contains(QStringLiteral("tcstool: 无法读取 ") + missing + QStringLiteral("：")))
        << json.err.toStdString();
}

} // namespace

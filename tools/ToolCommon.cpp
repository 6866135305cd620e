#include "ToolCommon.h"

#include "FileName.h"
#include "Translation.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace tool {

COffscreenApplication::COffscreenApplication()
{
    // Set before the application is made, because Qt picks its platform plugin while
    // QGuiApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication holds on to argc and argv, so both are members that outlive it.
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    // The viewer's drawing code translates through the application, like the viewer itself.
    if (const CTranslation* translation = CTranslation::Current())
        translation->Install();
}

namespace {
std::atomic<bool> g_progressLineShown{false};
}

void ShowProgressLine(const QString& line)
{
    // The three spaces cover what is left of a line up to three characters longer.
    std::fprintf(stderr, "\r%s   ", line.toUtf8().constData());
    std::fflush(stderr);
    g_progressLineShown = true;
}

void ClearProgressLine()
{
    if (g_progressLineShown.exchange(false)) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void Error(const QString& message)
{
    const char* clear = g_progressLineShown.exchange(false) ? "\r\033[K" : "";
    std::fprintf(stderr, "%stcstool: %s\n", clear, message.toUtf8().constData());
}

void Print(const QString& text, FILE* stream)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

namespace {

/// QCommandLineParser's own messages are translated through an application object, which most
/// commands do without: the parser's English texts are matched and said again here.
QString ParserError(const QString& error)
{
    static const struct {
        const char* pattern;
        const char* text;
    } kParserErrors[] = {
        {"^Unknown option '(.*)'\\.$", QT_TRANSLATE_NOOP("ToolCommon", "Unknown option '%1'.")},
        {"^Unknown options: (.*)\\.$", QT_TRANSLATE_NOOP("ToolCommon", "Unknown options: %1.")},
        {"^Missing value after '(.*)'\\.$", QT_TRANSLATE_NOOP("ToolCommon", "Missing value after '%1'.")},
        {"^Unexpected value after '(.*)'\\.$",
            QT_TRANSLATE_NOOP("ToolCommon", "Unexpected value after '%1'.")},
    };
    for (const auto& e : kParserErrors) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(e.pattern), QRegularExpression::DotMatchesEverythingOption)
                .match(error);
        if (match.hasMatch())
            return Translate("ToolCommon", e.text).arg(match.captured(1));
    }
    return error;
}

/// Columns a character takes in a terminal: two for the wide characters of Chinese, Japanese
/// and Korean text and the full-width forms, one for the others.
int Columns(QChar c)
{
    const char16_t u = c.unicode();
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
        (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
        (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
    return wide ? 2 : 1;
}

int Columns(const QString& text)
{
    int columns = 0;
    for (const QChar c : text)
        columns += Columns(c);
    return columns;
}

/// The parser lines up the descriptions of options and arguments by counting characters; names
/// in wide characters (a translated <目录>) push their descriptions right. Lines them up again
/// by the columns the names take. Lines without wide characters stay as they are.
void AlignColumns(QStringList& lines)
{
    static const QRegularExpression entry(QStringLiteral("^(  \\S.*?) {2,}(\\S.*)$"));
    static const QRegularExpression more(QStringLiteral("^ +(\\S.*)$"));
    int nameColumns = 0;
    bool wide = false;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch()) {
            const int columns = Columns(match.captured(1));
            nameColumns = std::max(nameColumns, columns);
            wide = wide || columns != match.captured(1).size();
        }
    }
    if (!wide)
        return;
    const QString indent(nameColumns + 2, QLatin1Char(' '));
    for (QString& line : lines) {
        if (const QRegularExpressionMatch match = entry.match(line); match.hasMatch()) {
            const QString name = match.captured(1);
            line = name + QString(nameColumns + 2 - Columns(name), QLatin1Char(' ')) + match.captured(2);
        } else if (const QRegularExpressionMatch next = more.match(line); next.hasMatch()) {
            line = indent + next.captured(1);
        }
    }
}

/// The parser's help without its own usage line, its headings in the user's language.
QString HelpText(const QCommandLineParser& parser)
{
    QStringList lines = parser.helpText().split(QLatin1Char('\n')).mid(1);
    // The command's description comes first; the options and arguments after their headings.
    qsizetype listed = lines.size();
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QString& line = lines[k];
        if (line == QLatin1String("Options:"))
            line = Translate("ToolCommon", "Options:");
        else if (line == QLatin1String("Arguments:"))
            line = Translate("ToolCommon", "Arguments:");
        else
            continue;
        listed = std::min(listed, k + 1);
    }
    QStringList entries = lines.mid(listed);
    AlignColumns(entries);
    return (lines.mid(0, listed) + entries).join(QLatin1Char('\n'));
}

} // namespace

QString UsageLine(const QString& usage)
{
    //: Ends a usage error, and begins a command's help; %1 is the command's usage.
    return Translate("ToolCommon", "usage: %1").arg(usage);
}

bool Parse(QCommandLineParser& parser, const QStringList& arguments, int positionalCount,
    const QString& usage, int* exitStatus)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")}, Translate("ToolCommon", "Show this help."));
    parser.addOption(help);
    // The parser wants the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("tcstool")} + arguments)) {
        Error(ParserError(parser.errorText()) + QLatin1Char('\n') + UsageLine(usage));
        *exitStatus = kUsage;
        return false;
    }
    if (parser.isSet(help)) {
        Print(UsageLine(usage) + QStringLiteral("\n\n") + HelpText(parser));
        *exitStatus = kSound;
        return false;
    }
    const qsizetype given = parser.positionalArguments().size();
    if (positionalCount == kOneOrMore ? given == 0 : given != positionalCount) {
        const QString expected = positionalCount == kOneOrMore
            ? Translate("ToolCommon", "expected 1 or more argument(s), got %1")
            : Translate("ToolCommon", "expected %1 argument(s), got %2").arg(positionalCount);
        Error(expected.arg(given) + QLatin1Char('\n') + UsageLine(usage));
        *exitStatus = kUsage;
        return false;
    }
    return true;
}

long long PositiveNumber(const QString& text)
{
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    return ok && n >= 1 ? n : 0;
}

void OpenForReading(CPageReader& reader, const QString& path)
{
    CFileException error;
    if (!reader.OpenTcsFile(path, &error))
        throw error;
}

namespace {

// The pieces of a problem's line; the English ones stay in reports for scripts.
const char kHeaderProblem[] = QT_TRANSLATE_NOOP("ToolCommon", "%1: header: %2");
const char kPlaceProblem[] = QT_TRANSLATE_NOOP("ToolCommon", "%1: at byte %2: %3");
const char kRecordProblem[] = QT_TRANSLATE_NOOP("ToolCommon", "%1: record %2 (offset %3): %4");

QString ProblemText(const QString& file, const CTcsProblem& problem, bool english)
{
    const auto text = [english](const char* source) {
        return english ? QString::fromUtf8(source) : Translate("ToolCommon", source);
    };
    const QString& what = english ? problem.strWhat : problem.strWhatShown;
    if (problem.nRecord == 0 && problem.nOffset == 0)
        return text(kHeaderProblem).arg(DisplayFileName(file), what);
    // Record 0 means no record: with offset 0 the problem is the header's, with offset 512 the
    // line says "at byte 512".
    if (problem.nRecord == 0)
        return text(kPlaceProblem).arg(DisplayFileName(file), QString::number(problem.nOffset), what);
    // One arg call fills every place in a single pass, so a file name containing "%2" stays as it
    // is.
    return text(kRecordProblem)
        .arg(DisplayFileName(file), QString::number(problem.nRecord), QString::number(problem.nOffset), what);
}

} // namespace

QString ProblemLine(const QString& file, const CTcsProblem& problem)
{
    return ProblemText(file, problem, true);
}

QString ProblemMessage(const QString& file, const CTcsProblem& problem)
{
    return ProblemText(file, problem, false);
}

} // namespace tool

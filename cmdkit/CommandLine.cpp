/*
 * Declares a command's options, parses its arguments and turns the option texts into checked
 * values. The Add methods complete the options held as members and register them with m_parser, so
 * they have to run before Parse; the getters look the same members up in the parser and are of use
 * only after it. Parse also adds --help and prints the help itself, with the columns of the
 * parser's text lined up again where names hold wide characters. Bad input ends in a CUsageError,
 * mostly through Fail.
 */
#include "CommandLine.h"

#include "ToolCommon.h"

#include "FileName.h"
#include "Translation.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>
#include <sched.h>
#include <thread>

namespace tool {

namespace {

/// QCommandLineParser's own messages are translated through an application object, which most
/// commands do without: the parser's English texts are matched and said again here.
QString ParserError(const QString& error)
{
    // QT_TRANSLATE_NOOP only marks the texts for the translation tools; the lookup happens in
    // Translate once a pattern has matched.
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
    // What the pattern captures goes into %1, so the option's name survives the change of
    // language. The dot has to match line breaks too, as an argument may contain them.
    for (const auto& e : kParserErrors) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(e.pattern), QRegularExpression::DotMatchesEverythingOption)
                .match(error);
        if (match.hasMatch())
            return Translate("ToolCommon", e.text).arg(match.captured(1));
    }
    // A message that fits no pattern is shown in the parser's English.
    return error;
}

/// Columns a character takes in a terminal: two for the wide characters of Chinese, Japanese
/// and Korean text and the full-width forms, one for the others.
int Columns(QChar c)
{
    const char16_t u = c.unicode();
    // The test is made on one UTF-16 unit: U+76EE lies in 2E80..A4CF and takes two columns. A
    // character outside the basic plane comes as two surrogates, counted one each.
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
    // The name, with its indent of two spaces, ends at the first gap of two or more spaces; the
    // rest is the description.
    static const QRegularExpression entry(QStringLiteral("^(  \\S.*?) {2,}(\\S.*)$"));
    static const QRegularExpression more(QStringLiteral("^ +(\\S.*)$"));
    int nameColumns = 0;
    bool wide = false;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch()) {
            const int columns = Columns(match.captured(1));
            nameColumns = std::max(nameColumns, columns);
            // size() counts characters, so it differs from the columns only when the name holds a
            // wide one.
            wide = wide || columns != match.captured(1).size();
        }
    }
    if (!wide)
        return;
    // Descriptions start two columns after the widest name. If that is "  <目录>", 6 characters but
    // 8 columns, they start after 10 columns, and "  -o" with its 4 columns is followed by 6
    // spaces.
    const QString indent(nameColumns + 2, QLatin1Char(' '));
    for (QString& line : lines) {
        // Tried before the pattern for continuation lines, which an entry would match as well.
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
        // The first heading decides, and k + 1 leaves it out of the entries. A later heading is
        // among them but has no indent, so AlignColumns passes it by. Without a heading nothing is
        // realigned.
        listed = std::min(listed, k + 1);
    }
    // The description is kept apart because indented lines in it could be taken for entries.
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

void RefuseValue(const QString& message) { throw std::invalid_argument(message.toStdString()); }

long long PositiveNumber(const QString& text)
{
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    // Text that is no number, is below 1 or overflows long long gives 0, which callers can tell
    // from every valid result.
    return ok && n >= 1 ? n : 0;
}

int WorkerThreads(long long requested)
{
    // The cores this process may run on (taskset, a batch system's share), not the machine's:
    // more threads than those only take turns.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The call fails when the kernel's CPU mask is larger than cpu_set_t; the fallback may itself
    // return 0 for unknown, hence the lower bound of 1.
    const long long cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
        ? std::max(1, CPU_COUNT(&allowed))
        : std::max(1u, std::thread::hardware_concurrency());
    // The limit holds for both sources: a request for 200 gives 64, and so does no request on 96
    // cores.
    return static_cast<int>(std::clamp<long long>(requested > 0 ? requested : cores, 1, 64));
}

CCommandLine::CCommandLine(QString usage, const QString& description)
    : m_usage(std::move(usage)), m_recursive(QStringLiteral("recursive"),
                                     Translate("ToolCommon", "Take the .tcs files of sub-folders too.")),
      m_output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString()),
      m_jobs(QStringLiteral("jobs")),
      m_json(QStringLiteral("json"), Translate("ToolCommon", "Print one JSON object.")),
      m_from(QStringLiteral("from")), m_to(QStringLiteral("to"))
{
    m_parser.setApplicationDescription(description);
}

void CCommandLine::AddFiles(const QString& recursiveHelp)
{
    AddRecursive(recursiveHelp);
    m_parser.addPositionalArgument(Translate("ToolCommon", "FILES"),
        Translate("ToolCommon", "TCS files and folders."), Translate("ToolCommon", "FILES..."));
}

void CCommandLine::AddRecursive(const QString& help)
{
    if (!help.isEmpty())
        m_recursive.setDescription(help);
    // The parser stores its own copy of the option, so the description has to be set before this.
    m_parser.addOption(m_recursive);
}

void CCommandLine::AddOutput(const QString& help, const QString& valueName)
{
    m_output.setDescription(help);
    // The value name is also what makes the parser expect a value; without one the option would be
    // a plain switch.
    m_output.setValueName(valueName);
    m_parser.addOption(m_output);
}

void CCommandLine::AddJobs(const QString& help)
{
    m_jobs.setDescription(help);
    m_jobs.setValueName(QStringLiteral("N"));
    m_parser.addOption(m_jobs);
}

void CCommandLine::AddJson() { m_parser.addOption(m_json); }

void CCommandLine::AddRecordRange(const QString& fromHelp, const QString& toHelp)
{
    m_from.setDescription(fromHelp);
    m_from.setValueName(QStringLiteral("N"));
    m_to.setDescription(toHelp);
    m_to.setValueName(QStringLiteral("M"));
    m_parser.addOptions({m_from, m_to});
}

bool CCommandLine::Parse(const QStringList& arguments, int positionalCount)
{
    // A single dash before a word means the long option: -json is --json, not four short options.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")}, Translate("ToolCommon", "Show this help."));
    m_parser.addOption(help);
    // The parser wants the program's name first.
    if (!m_parser.parse(QStringList{QStringLiteral("tcstool")} + arguments))
        Fail(ParserError(m_parser.errorText()));
    // Looked at before the arguments are counted, so that --help works without any. An unknown
    // option has already failed by now.
    if (m_parser.isSet(help)) {
        Print(UsageLine(m_usage) + QStringLiteral("\n\n") + HelpText(m_parser));
        return false;
    }
    const qsizetype given = m_parser.positionalArguments().size();
    if (positionalCount == kOneOrMore ? given == 0 : given != positionalCount) {
        // In the second text the count fills %1 here and the number given fills %2 below:
        // "expected 2 argument(s), got 1".
        const QString expected = positionalCount == kOneOrMore
            ? Translate("ToolCommon", "expected 1 or more argument(s), got %1")
            : Translate("ToolCommon", "expected %1 argument(s), got %2").arg(positionalCount);
        Fail(expected.arg(given));
    }
    return true;
}

bool CCommandLine::Recursive() const { return m_parser.isSet(m_recursive); }

bool CCommandLine::Json() const { return m_parser.isSet(m_json); }

QString CCommandLine::TextValue(const QCommandLineOption& option) const
{
    const QString value = m_parser.value(option);
    // A byte that is not UTF-8 came through DecodeFileName as one of U+DC80..U+DCFF.
    for (const QChar c : value)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            Fail(Translate("ToolCommon", "--%1 takes UTF-8 text: %2")
                     .arg(option.names().constFirst(), DisplayFileName(value)));
    return value;
}

QString CCommandLine::Output() const
{
    const QString output = m_parser.value(m_output);
    // An option that was not given has an empty value, so this one test covers both cases.
    if (output.isEmpty())
        Fail(Translate("ToolCommon", "the output is missing or empty: -o %1").arg(m_output.valueName()));
    return output;
}

long long CCommandLine::PositiveOption(const QCommandLineOption& option, long long fallback) const
{
    // The fallback is returned unchecked, which lets Jobs pass 0 although 0 is refused as a typed
    // value.
    if (!m_parser.isSet(option))
        return fallback;
    const long long value = PositiveNumber(m_parser.value(option));
    if (value == 0)
        Fail(Translate("ToolCommon", "--%1 takes a whole number from 1: %2")
                 .arg(option.names().constFirst(), DisplayFileName(m_parser.value(option))));
    return value;
}

// Without --jobs the 0 makes WorkerThreads go by the cores.
int CCommandLine::Jobs() const { return WorkerThreads(PositiveOption(m_jobs, 0)); }

CRecordRange CCommandLine::RecordRange() const
{
    CRecordRange range;
    // Either end may be left out: --from 5 alone runs from record 5 to the last.
    range.from = PositiveOption(m_from, 1);
    range.to = PositiveOption(m_to, LLONG_MAX);
    // Equal ends pass: --from 7 --to 7 is one record.
    if (range.to < range.from)
        throw CUsageError(Translate("ToolCommon", "--to %1 is before --from %2")
                              .arg(QString::number(range.to), QString::number(range.from)));
    return range;
}

long long CCommandLine::PageNumber(int index) const
{
    // value() gives an empty text for an index out of range, so a missing page number ends in the
    // error below.
    const QString text = m_parser.positionalArguments().value(index);
    const long long page = PositiveNumber(text);
    if (page == 0)
        Fail(Translate("ToolCommon", "the page number must be a whole number from 1: %1")
                 .arg(DisplayFileName(text)));
    return page;
}

void CCommandLine::Fail(const QString& message) const
{
    throw CUsageError(message + QLatin1Char('\n') + UsageLine(m_usage));
}

} // namespace tool

/*
 * Converts changes between CChange values and lines of JSON, and reads, writes and appends files
 * of them. Reading from a path or from memory goes through the same loop, where ParseChange checks
 * a line's fields and throws at the first bad one. Writing a new file and appending share
 * FormatChangeLine, so both give the same form. Appending first fills in a missing author and
 * time, then hands the whole batch over as one block of bytes.
 */
#include "ChangesFile.h"

#include "CurationText.h"
#include "JsonLines.h"
#include "LabelUnits.h"
#include "SafeAppend.h"
#include "SafeWrite.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <pwd.h>
#include <unistd.h>

namespace {

// One table serves both directions, so a name that is written is also one that can be read back.
struct CChangeOpName {
    CChangeOp op;
    const char* name;
};
constexpr CChangeOpName kChangeOpNames[] = {
    {CChangeOp::Drop, "drop"},
    {CChangeOp::Restore, "restore"},
    {CChangeOp::Relabel, "relabel"},
    {CChangeOp::Lines, "lines"},
    {CChangeOp::Flag, "flag"},
    {CChangeOp::Note, "note"},
};

// Does not return: callers go straight on to use the value they checked, with no return of their
// own after it.
[[noreturn]] void FailField(const CJsonFields& fields, const char* key, const CCurationText& what)
{
    fields.FailField(key, what.Shown(), what.English());
}

// Reads the list strictly: one bad coordinate refuses the whole change. An empty list passes and
// means a record with no lines.
std::vector<CGroundTruthLine> ReadLines(const CJsonFields& fields)
{
    const QJsonValue value = fields.Value("lines");
    if (!value.isArray())
        FailField(fields, "lines", CCurationText(QT_TRANSLATE_NOOP("Curation", "missing, or not a list of [x1, y1, x2, y2]")));
    const QJsonArray array = value.toArray();
    if (array.size() > kMaxChangeLines)
        FailField(fields, "lines",
            CCurationText(QT_TRANSLATE_NOOP("Curation", "%1 lines; a record holds at most %2"))
                .Arg(static_cast<long long>(array.size()))
                .Arg(kMaxChangeLines));
    std::vector<CGroundTruthLine> lines;
    for (qsizetype k = 0; k < array.size(); ++k) {
        const QJsonArray line = array.at(k).toArray();
        int32_t values[4] = {};
        bool ok = array.at(k).isArray() && line.size() == 4;
        // Stops at the first bad coordinate, since ok is part of the condition.
        for (qsizetype v = 0; ok && v < 4; ++v) {
            const QJsonValue coordinate = line.at(v);
            const double number = coordinate.toDouble(-1);
            // The range is tested before the cast, because casting a double that does not fit
            // int32_t is undefined. The last comparison refuses fractions: 12.5 casts to 12, which
            // differs, while 12.0 passes.
            ok = coordinate.isDouble() && number >= 0 && number <= 65535 && number == static_cast<int32_t>(number);
            values[v] = ok ? static_cast<int32_t>(number) : 0;
        }
        if (!ok)
            FailField(fields, "lines",
                CCurationText(QT_TRANSLATE_NOOP("Curation", "line %1 is not [x1, y1, x2, y2] of whole numbers from 0 to 65535"))
                    .Arg(static_cast<long long>(k + 1)));
        lines.push_back({values[0], values[1], values[2], values[3]});
    }
    return lines;
}

// The length and the letters are counted in UTF-16 units, so a letter outside the basic plane is
// refused: neither half of its surrogate pair is a letter.
bool IsFlagWord(const QString& flag)
{
    if (flag.isEmpty() || flag.size() > kMaxFlagLength)
        return false;
    for (const QChar c : flag)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')))
            return false;
    return true;
}

// Fields read as required are dereferenced without a test, which relies on the reader throwing
// when one is missing. The op is read first because it decides which of the later fields are
// required.
CChange ParseChange(const QJsonObject& object, const CJsonLinesReader& reader)
{
    const CJsonFields fields(object, reader);
    CChange change;
    change.nLine = reader.Line();
    const QString op = *fields.String("op", true);
    if (!ParseChangeOp(op, &change.op))
        FailField(fields, "op",
            CCurationText(QT_TRANSLATE_NOOP("Curation", "'%1' is none of drop, restore, relabel, lines, flag, note")).Arg(op));
    change.file = *fields.String("file", true);
    if (change.file.isEmpty())
        FailField(fields, "file", CCurationText(QT_TRANSLATE_NOOP("Curation", "empty")));
    // Numbers start at 1, so a record of 0 is refused here.
    change.nRecord = *fields.Integer("record", 1, INT64_MAX, true);
    const QString sha256 = *fields.String("sha256", true);
    if (!ParseSha256Hex(sha256, &change.sha256))
        FailField(fields, "sha256", CCurationText(QT_TRANSLATE_NOOP("Curation", "not 64 hexadecimal digits")));
    // Each field is checked whatever the change, so that no line holds a field that is wrong.
    const std::optional<QString> label = fields.String("label", change.op == CChangeOp::Relabel);
    if (label) {
        if (const std::optional<CCurationText> problem = LabelProblem(*label))
            FailField(fields, "label", *problem);
        change.label = *label;
    }
    // A lines change without the field also goes in, so that ReadLines reports it as missing.
    if (change.op == CChangeOp::Lines || fields.Has("lines"))
        change.lines = ReadLines(fields);
    if (const std::optional<QString> flag = fields.String("flag", change.op == CChangeOp::Flag)) {
        if (!IsFlagWord(*flag))
            FailField(fields, "flag",
                CCurationText(QT_TRANSLATE_NOOP("Curation", "not one word of letters, digits, '-', '_' or '.' (at most %1)"))
                    .Arg(kMaxFlagLength));
        change.flag = *flag;
    }
    change.text = fields.String("text", change.op == CChangeOp::Note).value_or(QString());
    change.author = fields.String("author", false).value_or(QString());
    change.reason = fields.String("reason", false).value_or(QString());
    change.time = fields.String("time", false).value_or(QString());
    // Tests for the field and not for an empty text: a line without a time passes, but one with
    // "time": "" is refused.
    if (fields.Has("time") && !IsChangeTime(change.time))
        FailField(fields, "time", CCurationText(QT_TRANSLATE_NOOP("Curation", "not a time as YYYY-MM-DDTHH:MM:SSZ")));
    return change;
}

} // namespace

const char* ChangeOpName(CChangeOp op)
{
    for (const CChangeOpName& entry : kChangeOpNames)
        if (entry.op == op)
            return entry.name;
    return "note";
}

// Leaves *op untouched when the name is unknown. The match is exact, so "Drop" is refused.
bool ParseChangeOp(const QString& name, CChangeOp* op)
{
    for (const CChangeOpName& entry : kChangeOpNames)
        if (name == QLatin1String(entry.name)) {
            *op = entry.op;
            return true;
        }
    return false;
}

namespace {

// An exception from any line leaves this function before it returns, so the changes read up to
// then are discarded with it.
CChangesRead ReadChanges(CJsonLinesReader& reader)
{
    CChangesRead read;
    QJsonObject object;
    while (reader.Next(&object))
        read.changes.push_back(ParseChange(object, reader));
    // Asked after the loop, once the reader has come to the end of its input.
    read.nCutLastLine = reader.CutLastLine();
    return read;
}

} // namespace

CChangesRead ReadChangesFile(const QString& path)
{
    CJsonLinesReader reader(path);
    return ReadChanges(reader);
}

CChangesRead ParseChanges(const QString& name, const QByteArray& lines)
{
    CJsonLinesReader reader(name, lines);
    return ReadChanges(reader);
}

// Writes only the field belonging to the op, so a label that came with a drop is not written out
// again. Names and free text go through AppendJsonString; the op and the hash need no escaping,
// being fixed words and hexadecimal digits.
QByteArray FormatChangeLine(const CChange& change)
{
    QByteArray out;
    out.reserve(256);
    out += "{\"op\":\"";
    out += ChangeOpName(change.op);
    out += "\",";
    AppendJsonKey(out, "file");
    AppendJsonString(out, change.file);
    out += ",\"record\":";
    out += QByteArray::number(static_cast<qlonglong>(change.nRecord));
    out += ",\"sha256\":\"";
    out += Sha256Hex(change.sha256);
    out += '"';
    switch (change.op) {
    case CChangeOp::Relabel:
        out += ',';
        AppendJsonKey(out, "label");
        AppendJsonString(out, change.label);
        break;
    case CChangeOp::Lines:
        out += ",\"lines\":[";
        // Two lines come out as [[1,2,3,4],[5,6,7,8]], and none as [].
        for (size_t k = 0; k < change.lines.size(); ++k) {
            const CGroundTruthLine& line = change.lines[k];
            if (k > 0)
                out += ',';
            out += '[' + QByteArray::number(line.x1) + ',' + QByteArray::number(line.y1) + ',' +
                QByteArray::number(line.x2) + ',' + QByteArray::number(line.y2) + ']';
        }
        out += ']';
        break;
    case CChangeOp::Flag:
        out += ',';
        AppendJsonKey(out, "flag");
        AppendJsonString(out, change.flag);
        break;
    case CChangeOp::Note:
        out += ',';
        AppendJsonKey(out, "text");
        AppendJsonString(out, change.text);
        break;
    case CChangeOp::Drop:
    case CChangeOp::Restore:
        break;
    }
    // Pointers to the members avoid copying the strings; the order here is the order of the keys
    // in the line.
    const std::pair<const char*, const QString*> optional[] = {
        {"author", &change.author}, {"time", &change.time}, {"reason", &change.reason}};
    for (const auto& [key, value] : optional)
        if (!value->isEmpty()) {
            out += ',';
            AppendJsonKey(out, key);
            AppendJsonString(out, *value);
        }
    out += "}\n";
    return out;
}

void WriteChangesFile(const QString& target, std::span<const CChange> changes, const QStringList& inputs)
{
    CSafeFile file(target, inputs);
    for (const CChange& change : changes)
        file.Write(FormatChangeLine(change));
    // Reached only when every write went through: an exception in the loop leaves without
    // committing.
    file.Commit();
}

CChangesAppender::CChangesAppender(const QString& path)
    : m_path(path)
{
    // Opened at each append: nothing is held between changes a user makes minutes apart.
    CSafeAppend check(path);
}

CChangesAppender::~CChangesAppender() = default;

// The span points at the parameter, which lives until the call is over.
void CChangesAppender::Append(CChange change) { Append(std::span<const CChange>(&change, 1)); }

void CChangesAppender::Append(std::span<const CChange> changes)
{
    QByteArray lines;
    // Author and time are taken once, so all the changes of a batch that lack them get the same
    // ones.
    const QString author = ChangeAuthor();
    const QString now = ChangeTimeNow();
    // Works on a copy, so the caller's changes are not filled in.
    for (CChange change : changes) {
        if (change.author.isEmpty())
            change.author = author;
        if (change.time.isEmpty())
            change.time = now;
        lines += FormatChangeLine(change);
    }
    CSafeAppend file(m_path);
    file.AppendLines(
        lines,
        [&](const QByteArray& tail) {
            // A last line that reads as a change was whole: it keeps its place.
            QJsonParseError error{};
            // A line cut short, such as {"op":"drop", lacks its closing brace and fails to parse,
            // so it is removed.
            const QJsonDocument document = QJsonDocument::fromJson(tail, &error);
            return error.error == QJsonParseError::NoError && document.isObject() ? CSafeAppend::Tail::Keep
                                                                                 : CSafeAppend::Tail::Remove;
        },
        CJsonLinesReader::kMaxLineBytes);
}

QString ChangeAuthor()
{
    // The account's name, as the system knows it; the login's name where it has none.
    const struct passwd* account = getpwuid(geteuid());
    // getpwuid gives null for an account without an entry. Its result may be overwritten by a
    // later call, so the name is copied at once.
    if (account && account->pw_name && *account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return qEnvironmentVariable("USER");
}

// The Z is plain text in the format, and true only because the time is taken in UTC.
QString ChangeTimeNow() { return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")); }

bool IsChangeTime(const QString& time)
{
    // "yyyy-MM-ddTHH:mm:ssZ", read field by field: the time is UTC, so it is never taken through
    // the local time zone (where a UTC time can fall in a gap of a clock change and read as no
    // time at all), and a file of many changes does not ask for the zone once a change.
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
    // The length comes first: the loop and number() index the text without checking bounds.
    if (time.size() != static_cast<qsizetype>(sizeof kShape - 1))
        return false;
    for (qsizetype k = 0; k < time.size(); ++k) {
        const char16_t c = time[k].unicode();
        // Only ASCII digits pass, as number() subtracts '0' from each.
        if (kShape[k] == 'd' ? (c < '0' || c > '9') : c != static_cast<char16_t>(kShape[k]))
            return false;
    }
    const auto number = [&time](qsizetype from, qsizetype digits) {
        int value = 0;
        for (qsizetype k = from; k < from + digits; ++k)
            value = value * 10 + (time[k].unicode() - '0');
        return value;
    };
    // The shape alone would let 2023-02-30 or 25:00:00 through; these calls refuse them, and a
    // second of 60 too.
    return QDate::isValid(number(0, 4), number(5, 2), number(8, 2))
        && QTime::isValid(number(11, 2), number(14, 2), number(17, 2));
}

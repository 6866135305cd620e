#pragma once
// What the tcstool commands share on their command lines, parsed in one place with one wording:
// files and folders with --recursive, --jobs, -o, --json, the record range (--from, --to) and a
// page number. Each command declares its own options besides these. A usage error throws
// CUsageError, whose message ends with the command's usage line; the handler in main prints it
// and exits with kExitUsageOrFileError.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <climits>
#include <exception>

namespace tool {

/// A command line that cannot be carried out: the message in the user's language.
class CUsageError : public std::exception {
public:
    explicit CUsageError(QString message) : m_message(std::move(message)) { }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return "usage error"; }

private:
    QString m_message;
};

/// positionalCount for commands that take one or more files.
constexpr int kOneOrMore = -1;

/// Records (samples) from `from` to `to`, both counted from 1 and included.
struct CRecordRange {
    long long from = 1;
    long long to = LLONG_MAX;
};

class CCommandLine {
public:
    /// usage: the usage line without "usage: "; description: what --help says first.
    CCommandLine(QString usage, const QString& description);

    /// The command's own options.
    void AddOption(const QCommandLineOption& option) { m_parser.addOption(option); }
    void AddPositional(const QString& name, const QString& description, const QString& syntax = QString())
    {
        m_parser.addPositionalArgument(name, description, syntax);
    }

    /// FILES...: TCS files and folders, and --recursive (`recursiveHelp`, or the usual words).
    void AddFiles(const QString& recursiveHelp = QString());
    /// --recursive only, for a command that names its positional arguments itself.
    void AddRecursive(const QString& help);
    /// -o, --output VALUE.
    void AddOutput(const QString& help, const QString& valueName);
    /// --jobs N; `help` says what runs at the same time.
    void AddJobs(const QString& help);
    /// --json.
    void AddJson();
    /// --from N and --to M.
    void AddRecordRange(const QString& fromHelp, const QString& toHelp);

    /// Parses the arguments (positionalCount of them, or kOneOrMore). False after printing the
    /// help for --help; throws CUsageError for anything wrong.
    bool Parse(const QStringList& arguments, int positionalCount);

    bool IsSet(const QCommandLineOption& option) const { return m_parser.isSet(option); }
    QString Value(const QCommandLineOption& option) const { return m_parser.value(option); }
    /// Every value of an option given more than once, in order.
    QStringList Values(const QCommandLineOption& option) const { return m_parser.values(option); }
    /// The value of an option that takes text (not a name): CUsageError when its bytes are not
    /// UTF-8, naming the value with its stray bytes as \xHH. Matched as it stands, such a value
    /// would find nothing and say nothing of why.
    QString TextValue(const QCommandLineOption& option) const;
    QStringList Positional() const { return m_parser.positionalArguments(); }

    bool Recursive() const;
    bool Json() const;
    /// The -o value; CUsageError when it is missing or empty.
    QString Output() const;
    /// Whether -o is given, for a command whose output is optional.
    bool HasOutput() const { return m_parser.isSet(m_output); }
    /// The threads --jobs asks for, 1 to 64; one a core when not given. CUsageError when the
    /// value is not a whole number from 1.
    int Jobs() const;
    /// --from and --to; CUsageError when either is not a whole number from 1, or --to comes
    /// before --from.
    CRecordRange RecordRange() const;
    /// A page number given as positional argument `index`; CUsageError when it is not a whole
    /// number from 1.
    long long PageNumber(int index) const;

    /// The usage line without "usage: ".
    const QString& Usage() const { return m_usage; }
    /// Throws CUsageError: the message, then the usage line.
    [[noreturn]] void Fail(const QString& message) const;

private:
    /// The value of an option that takes a whole number from 1, or `fallback` when not given.
    long long PositiveOption(const QCommandLineOption& option, long long fallback) const;

    QString m_usage;
    QCommandLineParser m_parser;
    QCommandLineOption m_recursive;
    QCommandLineOption m_output;
    QCommandLineOption m_jobs;
    QCommandLineOption m_json;
    QCommandLineOption m_from;
    QCommandLineOption m_to;
};

/// A whole number of at least 1 given on the command line, or 0 when it is not one.
long long PositiveNumber(const QString& text);

/// The threads to use when the user asked for `requested` (0: one a core), 1 to 64.
int WorkerThreads(long long requested);

/// Refuses an option's value: throws std::invalid_argument with `message`, which the command
/// reports as a usage error. What the parsers of option values (--parts, the filters) throw.
[[noreturn]] void RefuseValue(const QString& message);

/// The usage line that usage errors end with: "usage: " and `usage`, in the user's language.
QString UsageLine(const QString& usage);

} // namespace tool

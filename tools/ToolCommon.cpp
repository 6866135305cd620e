#include "tools/ToolCommon.h"

#include "platform/FileName.h"

#include <cstdio>

namespace tool {

COffscreenApplication::COffscreenApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

void Error(const QString& message) { std::fprintf(stderr, "tcstool: %s\n", message.toUtf8().constData()); }

void Print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

bool Parse(QCommandLineParser& parser, const QStringList& arguments, int positionalCount,
    const QString& usage, int* exitStatus)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    // The parser wants the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("tcstool")} + arguments)) {
        Error(parser.errorText() + QStringLiteral("\nusage: ") + usage);
        *exitStatus = kUsage;
        return false;
    }
    if (parser.isSet(help)) {
        Print(QStringLiteral("usage: ") + usage + QStringLiteral("\n\n") +
            parser.helpText().section(QLatin1Char('\n'), 1)); // all but Qt's own usage line
        *exitStatus = kSound;
        return false;
    }
    if (parser.positionalArguments().size() != positionalCount) {
        Error(QStringLiteral("expected %1 argument(s), got %2\nusage: %3")
                  .arg(positionalCount)
                  .arg(parser.positionalArguments().size())
                  .arg(usage));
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

QString ProblemLine(const QString& file, const CTcsProblem& problem)
{
    if (problem.nRecord == 0 && problem.nOffset == 0)
        return QStringLiteral("%1: header: %2").arg(DisplayFileName(file), problem.strWhat);
    if (problem.nRecord == 0)
        return QStringLiteral("%1: at byte %2: %3")
            .arg(DisplayFileName(file), QString::number(problem.nOffset), problem.strWhat);
    return QStringLiteral("%1: record %2 (offset %3): %4")
        .arg(DisplayFileName(file), QString::number(problem.nRecord), QString::number(problem.nOffset),
            problem.strWhat);
}

} // namespace tool

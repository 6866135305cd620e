#pragma once
// What every tcstool command shares: exit statuses, argument parsing, messages and opening a
// file the way the viewer does.

#include "view/PageReader.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <memory>

namespace tool {

/// The font and painting machinery need a GUI application; Qt's offscreen platform gives one
/// without a display, whatever QT_QPA_PLATFORM says. Made only by the commands that draw.
class COffscreenApplication {
public:
    COffscreenApplication();

private:
    char m_name[8] = "tcstool";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    std::unique_ptr<QGuiApplication> m_app;
};

enum ExitStatus { kSound = 0, kProblems = 1, kUsage = 2 };

/// Prints "tcstool: message" on standard error.
void Error(const QString& message);
/// Writes text to standard output as UTF-8.
void Print(const QString& text);

/// Parses a command's arguments. Prints help and returns kSound through *exitStatus for
/// --help, reports a usage error and returns kUsage for anything wrong; true to go on.
bool Parse(QCommandLineParser& parser, const QStringList& arguments, int positionalCount,
    const QString& usage, int* exitStatus);

/// A whole number of at least 1 given on the command line, or 0 when it is not one.
long long PositiveNumber(const QString& text);

/// Opens a TCS file as the viewer does (header and first page read); throws CFileException
/// when it cannot be opened or read.
void OpenForReading(CPageReader& reader, const QString& path);

/// The reader's problems, one line each: "record N (offset O): what", "header: what", or
/// "at byte O: what" for a place between records.
QString ProblemLine(const QString& file, const CTcsProblem& problem);

} // namespace tool

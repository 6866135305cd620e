#pragma once
// What every tcstool command shares: exit statuses, argument parsing, messages and opening a
// file the way the viewer does.

#include "view/PageReader.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace tool {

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

/// Opens a TCS file as the viewer does (header and first page read); reports the cause when
/// it cannot be opened.
bool OpenForReading(CPageReader& reader, const QString& path);

/// The reader's problems, one line each: "record N (offset O): what".
QString ProblemLine(const QString& file, const CTcsProblem& problem);

} // namespace tool

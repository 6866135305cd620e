#pragma once
// What every tcstool command shares: exit statuses, messages and opening a file the way the
// viewer does. The command line is CommandLine.h.

#include "ExitStatus.h"
#include "PageReader.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace tool {

/// Prints "tcstool: message" on standard error, on a line of its own: a progress line shown
/// there is cleared first (and drawn again at its next update). Messages are in the user's
/// language (fileio/Translation.h); what the commands print on standard output for scripts
/// is not.
void Error(const QString& message);
/// Draws a progress line on standard error over the one shown before.
void ShowProgressLine(const QString& line);
/// Clears the progress line, if one is shown.
void ClearProgressLine();
/// Writes text to standard output (or the stream given) as UTF-8.
void Print(const QString& text, FILE* stream = stdout);

/// Opens a TCS file as the viewer does (header and first page read); throws CFileException
/// when it cannot be opened or read.
void OpenForReading(CPageReader& reader, const QString& path);

/// The reader's problems, one line each: "record N (offset O): what", "header: what", or
/// "at byte O: what" for a place between records. In English, as the reports on standard output
/// keep them for scripts.
QString ProblemLine(const QString& file, const CTcsProblem& problem);
/// The same line in the user's language, for messages on standard error.
QString ProblemMessage(const QString& file, const CTcsProblem& problem);

/// Opens the file and reads on to page `page` (counted from 1), as Page Down would; stops early
/// at the end of the file. The pages before it are read without their pixels (a page of samples
/// of the largest size holds gigabytes), that page as the reader's mode says. Throws
/// CFileException when the file cannot be opened or read.
void ReadToPage(CPageReader& reader, const QString& path, long long page);
/// Prints the reader's problems on standard error; kExitFileProblems when there are any.
int ReportProblems(const CPageReader& reader, const QString& path);

} // namespace tool

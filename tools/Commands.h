#pragma once
// The tcstool commands. Each takes the arguments after its name and returns the exit status.
#include <QString>
#include <QStringList>

class CPageReader;

namespace tool {

int PageCommand(const QStringList& arguments);
int InfoCommand(const QStringList& arguments);
int RenderCommand(const QStringList& arguments);
int ExportCommand(const QStringList& arguments);
int StatsCommand(const QStringList& arguments);
int ThumbnailCommand(const QStringList& arguments);
int CatCommand(const QStringList& arguments);
int SplitCommand(const QStringList& arguments);
int SelectCommand(const QStringList& arguments);
int ServeCommand(const QStringList& arguments);

/// Opens the file and reads on to page `page` (counted from 1), as Page Down would; stops early
/// at the end of the file. The pages before it are read without their pixels (a page of samples
/// of the largest size holds gigabytes), that page as the reader's mode says. Throws
/// CFileException when the file cannot be opened or read.
void ReadToPage(CPageReader& reader, const QString& path, long long page);
/// Prints the reader's problems on standard error; kProblems when there are any.
int ReportProblems(const CPageReader& reader, const QString& path);

} // namespace tool

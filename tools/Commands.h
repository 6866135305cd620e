#pragma once
// The tcstool commands. Each takes the arguments after its name and returns the exit status.
#include <QString>
#include <QStringList>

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
int ApplyCommand(const QStringList& arguments);
int DiffCommand(const QStringList& arguments);
int VerifyCommand(const QStringList& arguments);
int SalvageCommand(const QStringList& arguments);
int EvalCommand(const QStringList& arguments);
int ServeCommand(const QStringList& arguments);

} // namespace tool

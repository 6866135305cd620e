#pragma once
// The folder tcstool export writes into, and the names it writes there. Names are bytes: the
// folder is listed and changed with system calls on the encoded name, so a name that is not
// UTF-8 is neither skipped nor changed.

#include <QByteArray>
#include <QString>
#include <QStringList>

class CFileIdentities;

namespace tool {

/// "000001.png" for sample 1: six digits at least.
QString IndexName(long long index);
/// True for the names an export writes: IndexName(n) for an n from 1, "samples.jsonl", and the
/// temporary files behind both (ours now, and the ".NAME.part" of earlier versions).
bool IsExportName(const QByteArray& name);
/// Makes the folder and its parents where they are missing (mkdir -p on the encoded name);
/// throws CFileWriteException.
void MakeFolders(const QString& folder);

/// folder/name, the folder kept as given.
QString InFolder(const QString& folder, const QString& name);

/// Makes the folder (and its parents) when missing. One that already holds anything is refused
/// unless `force`; with `force`, what an earlier export left there (IsExportName: regular files
/// and symbolic links, never what they point at, never the input file) is removed first, and
/// nothing else is touched. False after reporting a usage error; a system failure throws
/// CFileWriteException.
bool PrepareExportFolder(const QString& folder, bool force, const CFileIdentities& inputs);

} // namespace tool

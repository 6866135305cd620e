#pragma once
// The folder tcstool export writes into, and the names it writes there. Names are bytes: the
// folder is listed and changed with system calls on the encoded name, so a name that is not
// UTF-8 is neither skipped nor changed. Each folder is opened once and written through that
// descriptor (CWriteFolder), so a folder swapped for a link during an export moves no file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class CFileIdentities;
class CWriteFolder;

namespace tool {

/// The manifest's name, in the output folder.
extern const char kManifestName[];
/// The list of shards of a webdataset export, in the output folder.
extern const char kShardListName[];
/// The lock file an export holds in its output folder while it runs (CExportLock).
extern const char kExportLockName[];

/// "000001.png" for sample 1: six digits at least.
QString IndexName(long long index);
/// True for the names an export writes: IndexName(n) for an n from 1, "samples.jsonl", the
/// shards ("shard-000000.tar" on) and "shards.txt", and the temporary files behind them (ours
/// now, and the ".NAME.part" of earlier versions).
bool IsExportName(const QByteArray& name);
/// Makes the folder and its parents where they are missing (mkdir -p on the encoded name);
/// throws CFileWriteException.
void MakeFolders(const QString& folder);

/// folder/name, the folder kept as given.
QString InFolder(const QString& folder, const QString& name);

/// The output folder of an export (or of render --all), made with its parents when missing and
/// opened. Null after reporting that something other than a folder holds the name; a system
/// failure throws CFileWriteException.
std::shared_ptr<const CWriteFolder> OpenOutputFolder(const QString& folder);

/// A file's own folder inside the output folder, made when missing and opened. Null after
/// reporting that something other than a folder, or a link (the files would land wherever it
/// points), holds its name.
std::shared_ptr<const CWriteFolder> OpenFileFolder(const CWriteFolder& parent, const QString& name);

/// One export at a time into a folder: the lock (flock) on a hidden file of ours in it, held from
/// before the folder is cleared to the end of the export; the file is removed when the lock is
/// given up. A lock file left by an export that was killed is taken over.
class CExportLock {
public:
    explicit CExportLock(const CWriteFolder& folder);
    ~CExportLock();
    CExportLock(const CExportLock&) = delete;
    CExportLock& operator=(const CExportLock&) = delete;
    /// False after reporting that another export holds the folder.
    bool Taken() const { return m_fd >= 0; }

private:
    const CWriteFolder& m_folder;
    int m_fd = -1;
};

/// The opened folder must be empty (the lock file and nothing else aside) unless `force`; with
/// `force`, what an earlier export left there (IsExportName: regular files and symbolic links,
/// never what they point at, never the input file) is removed first, and nothing else is
/// touched. False after reporting a usage error; a system failure throws CFileWriteException.
bool PrepareExportFolder(const CWriteFolder& folder, bool force, const CFileIdentities& inputs);

} // namespace tool

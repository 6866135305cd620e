#pragma once
// The folder tcstool export writes into, and the names it writes there. Names are bytes: the
// folder is listed and changed with system calls on the encoded name, so a name that is not
// UTF-8 is neither skipped nor changed. Each folder is opened once and written through that
// descriptor (CWriteFolder), so a folder swapped for a link during an export moves no file.

#include <QByteArray>
#include <QList>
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
/// throws CFileWriteException. `made`, when given, receives the encoded names of the folders
/// made here, outermost first (also those made before a failure).
void MakeFolders(const QString& folder, QList<QByteArray>* made = nullptr);

/// The output folder of a run that writes its files into it (tcstool split): made with its
/// missing parents, and removed again as the object goes unless the run kept it, so that a run
/// that fails, or is ended by a signal (Interrupt.h), leaves no folder of its own. Only the folders
/// made here are removed, innermost first and each only while it is empty: nothing that anyone
/// else put there goes.
class CNewOutputFolder {
public:
    /// Made() is false after reporting that something other than a folder holds the name; a
    /// system failure throws CFileWriteException, with the folders made up to it removed.
    explicit CNewOutputFolder(const QString& folder);
    ~CNewOutputFolder();
    CNewOutputFolder(const CNewOutputFolder&) = delete;
    CNewOutputFolder& operator=(const CNewOutputFolder&) = delete;

    bool Made() const { return m_bMade; }
    /// The run succeeded: the folders stay.
    void Keep();

private:
    void RemoveMade() noexcept;

    QList<QByteArray> m_made; // the folders made here, outermost first
    bool m_bMade = false;
};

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

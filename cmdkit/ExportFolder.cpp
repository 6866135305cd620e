#include "ExportFolder.h"

#include "Interrupt.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tool {

const char kManifestName[] = "samples.jsonl";
const char kExportLockName[] = ".tcstool-export.lock";
const char kShardListName[] = "shards.txt";

namespace {

const char kLegacyTemporarySuffix[] = ".part";
constexpr int kLockAttempts = 100;

bool IsIndexName(const QByteArray& name)
{
    if (!name.endsWith(".png"))
        return false;
    const QByteArray digits = name.chopped(4);
    if (digits.size() < 6 || (digits.size() > 6 && digits.startsWith('0')))
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    return digits != "000000";
}

/// "shard-000000.tar" and on: six digits at least, as ShardName writes them.
bool IsShardName(const QByteArray& name)
{
    if (!name.startsWith("shard-") || !name.endsWith(".tar"))
        return false;
    const QByteArray digits = name.mid(6, name.size() - 10);
    if (digits.size() < 6 || (digits.size() > 6 && digits.startsWith('0')))
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsFinalName(const QByteArray& name)
{
    return name == kManifestName || name == kShardListName || IsIndexName(name) || IsShardName(name);
}

[[noreturn]] void ThrowWriteError(int error, const QString& name)
{
    throw CFileWriteException(CFileException::generic, error, name);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

/// False, after saying so, when something other than a folder stands at the name.
bool FolderOrNothingAt(const QString& folder)
{
    struct stat st { };
    if (::stat(EncodeFileName(folder).constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        Error(Translate("ExportFolder", "%1 exists and is not a folder").arg(DisplayFileName(folder)));
        return false;
    }
    return true;
}

} // namespace

void MakeFolders(const QString& folder, QList<QByteArray>* made)
{
    const QByteArray native = EncodeFileName(folder);
    for (qsizetype k = 1; k <= native.size(); ++k) {
        if (k < native.size() && native.at(k) != '/')
            continue;
        if (native.at(k - 1) == '/')
            continue;
        if (::mkdir(native.left(k).constData(), 0777) == 0) {
            if (made)
                made->append(native.left(k));
        } else if (errno != EEXIST) {
            const int error = errno; // before anything that makes the name
            ThrowWriteError(error, DecodeFileName(native.left(k)));
        }
    }
}

CNewOutputFolder::CNewOutputFolder(const QString& folder)
{
    if (!FolderOrNothingAt(folder))
        return;
    try {
        MakeFolders(folder, &m_made);
    } catch (...) {
        RemoveMade();
        throw;
    }
    RemoveFoldersOnTermination(m_made);
    m_bMade = true;
}

CNewOutputFolder::~CNewOutputFolder() { RemoveMade(); }

void CNewOutputFolder::Keep()
{
    KeepFoldersOnTermination();
    m_made.clear();
}

void CNewOutputFolder::RemoveMade() noexcept
{
    KeepFoldersOnTermination();
    // A folder that is not empty keeps its parents too.
    while (!m_made.isEmpty() && ::rmdir(m_made.constLast().constData()) == 0)
        m_made.removeLast();
    m_made.clear();
}

QString IndexName(long long index) { return QStringLiteral("%1.png").arg(index, 6, 10, QLatin1Char('0')); }

bool IsExportName(const QByteArray& name)
{
    QByteArray finalName;
    if (CSafeFile::IsTemporaryName(name, &finalName))
        return IsFinalName(finalName);
    if (name.startsWith('.') && name.endsWith(kLegacyTemporarySuffix))
        return IsFinalName(name.mid(1, name.size() - 1 - qsizetype(sizeof kLegacyTemporarySuffix - 1)));
    return IsFinalName(name);
}

QString InFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::shared_ptr<const CWriteFolder> OpenOutputFolder(const QString& folder)
{
    if (!FolderOrNothingAt(folder))
        return nullptr;
    MakeFolders(folder);
    return std::make_shared<const CWriteFolder>(folder);
}

std::shared_ptr<const CWriteFolder> OpenFileFolder(const CWriteFolder& parent, const QString& name)
{
    const QByteArray native = EncodeFileName(name);
    struct stat st { };
    if (::fstatat(parent.Fd(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            Error(Translate("ExportFolder", "%1 exists and is not a folder")
                      .arg(DisplayFileName(parent.PathOf(name))));
            return nullptr;
        }
    } else if (errno != ENOENT) {
        ThrowWriteError(errno, parent.PathOf(name));
    } else if (::mkdirat(parent.Fd(), native.constData(), 0777) != 0 && errno != EEXIST) {
        ThrowWriteError(errno, parent.PathOf(name));
    }
    // Opened without following a link: one put at the name since the look above is refused.
    return std::make_shared<const CWriteFolder>(parent, name);
}

CExportLock::CExportLock(const CWriteFolder& folder) : m_folder(folder)
{
    const QString shown = folder.PathOf(QString::fromLatin1(kExportLockName));
    // The export that held the lock removes its file as it ends, maybe just as it is opened here:
    // the lock counts only when it is on the file the name still holds.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int fd = ::openat(
            folder.Fd(), kExportLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0)
            ThrowWriteError(errno, shown);
        struct stat held { };
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            throw CFileWriteException(CFileException::notAFile, 0, shown);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == ENOLCK || error == EOPNOTSUPP) {
                m_fd = fd; // a file system without locks: the export runs as it did before locks
                RemoveLockFileOnTermination(folder.Fd(), kExportLockName);
                return;
            }
            ::close(fd);
            if (error != EWOULDBLOCK)
                ThrowWriteError(error, shown);
            Error(Translate("ExportFolder", "another export is writing into %1; wait for it to end")
                      .arg(DisplayFileName(folder.Path())));
            return;
        }
        struct stat named { };
        if (::fstatat(folder.Fd(), kExportLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            m_fd = fd;
            RemoveLockFileOnTermination(folder.Fd(), kExportLockName);
            return;
        }
        ::close(fd);
    }
    ThrowWriteError(EAGAIN, shown);
}

CExportLock::~CExportLock()
{
    if (m_fd < 0)
        return;
    // Removed while the lock is held, so that no other export takes a lock on a file without name.
    KeepLockFileOnTermination();
    ::unlinkat(m_folder.Fd(), kExportLockName, 0);
    ::close(m_fd);
}

bool PrepareExportFolder(const CWriteFolder& folder, bool force, const CFileIdentities& inputs)
{
    // Listed through a descriptor of its own (readdir moves it), on the folder opened before.
    const int listFd = ::fcntl(folder.Fd(), F_DUPFD_CLOEXEC, 0);
    if (listFd < 0)
        ThrowWriteError(errno, folder.Path());
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(listFd));
    if (!dir) {
        const int error = errno;
        ::close(listFd);
        ThrowWriteError(error, folder.Path());
    }
    ::rewinddir(dir.get());
    std::vector<QByteArray> ours;
    bool holdsFiles = false;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        // The lock file is this export's own (or left by one that was killed, and removed at the end).
        if (name == "." || name == ".." || name == kExportLockName)
            continue;
        holdsFiles = true;
        if (IsExportName(name))
            ours.push_back(name);
    }
    if (errno != 0)
        ThrowWriteError(errno, folder.Path());
    if (holdsFiles && !force) {
        Error(Translate("ExportFolder", "%1 already holds files; use --force to write into it anyway")
                  .arg(DisplayFileName(folder.Path())));
        return false;
    }
    // What an earlier export left would otherwise stay beside the new files, and samples.jsonl
    // would no longer describe the folder.
    const int fd = folder.Fd();
    struct stat st { };
    for (const QByteArray& name : ours) {
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            ThrowWriteError(errno, folder.PathOf(DecodeFileName(name)));
        }
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            continue; // not a file we wrote; writing that name will be refused
        if (inputs.Contains(st))
            continue; // a file being exported; writing that name will be refused
        if (::unlinkat(fd, name.constData(), 0) != 0 && errno != ENOENT)
            ThrowWriteError(errno, folder.PathOf(DecodeFileName(name)));
    }
    return true;
}

} // namespace tool

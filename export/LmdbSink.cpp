#include "LmdbSink.h"

#include "ExportFolder.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QRandomGenerator>

#include <lmdb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

namespace {

// The files of an environment in its folder.
const char* const kEnvironmentFiles[] = {"data.mdb", "lock.mdb"};
// The map starts small and doubles whenever it is full; a data set of any size fits, one of a
// few thousand samples takes no more address space than it needs.
constexpr size_t kFirstMapSize = size_t(64) << 20;
constexpr size_t kLargestMapSize = size_t(1) << 46;

/// The name without the slashes that may end it ("db/" is db).
QByteArray WithoutTrailingSlashes(QByteArray native)
{
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return native;
}

/// The folder the name is in: "." for a bare name.
QByteArray ParentOf(const QByteArray& native)
{
    const qsizetype slash = native.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : native.left(slash);
}

/// "image-000000001" for the prefix "image-" and key "000000001".
std::string KeyOf(const char* prefix, std::string_view key)
{
    std::string out(prefix);
    out.append(key);
    return out;
}

/// What the folder holds besides ".", "..": nothing, environment files only, or anything else.
enum class Holds { Nothing, EnvironmentOnly, Other };

Holds FolderHolds(const QByteArray& native)
{
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        throw CFileWriteException(CFileException::generic, errno, DecodeFileName(native));
    Holds holds = Holds::Nothing;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (name == kEnvironmentFiles[0] || name == kEnvironmentFiles[1])
            holds = holds == Holds::Other ? Holds::Other : Holds::EnvironmentOnly;
        else
            holds = Holds::Other;
    }
    ::closedir(dir);
    return holds;
}

/// True when the folder cannot be renamed, so that a database cannot be renamed over it: a file
/// system is mounted on it (the rename fails with EBUSY), or its name ends in "." or "..", or
/// it is the root.
bool CannotBeRenamed(const QByteArray& native)
{
    const QByteArray last = native.mid(native.lastIndexOf('/') + 1);
    if (last.isEmpty() || last == "." || last == "..")
        return true;
    struct statx folder { };
    if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO, &folder) == 0 &&
        (folder.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (folder.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // A system that does not say: a mount point is on a file system of its own.
    struct stat st { };
    struct stat parent { };
    return ::stat(native.constData(), &st) == 0 && ::stat((native + "/..").constData(), &parent) == 0 &&
        st.st_dev != parent.st_dev;
}

/// Removes an environment's folder and its files (not following links), as far as it can.
void RemoveEnvironmentFolder(const QByteArray& folder) noexcept
{
    for (const char* name : kEnvironmentFiles)
        ::unlink((folder + '/' + name).constData());
    ::rmdir(folder.constData());
}

} // namespace

std::unique_ptr<CLmdbSink> CLmdbSink::Create(const QString& path, bool force, const CFileIdentities& inputs)
{
    const QByteArray native = WithoutTrailingSlashes(EncodeFileName(path));
    const QString shown = DisplayFileName(path);
    Target target = Target::Missing;
    struct stat st { };
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // Renaming into place would replace the link, and writing through it could reach
            // any folder: the real place is named instead.
            Error(Translate("LmdbSink", "%1 is a symbolic link; name the folder it points to").arg(shown));
            return nullptr;
        }
        if (!S_ISDIR(st.st_mode)) {
            Error(Translate("ExportFolder", "%1 exists and is not a folder").arg(shown));
            return nullptr;
        }
        const Holds holds = FolderHolds(native);
        if (holds == Holds::Other || (holds == Holds::EnvironmentOnly && !force)) {
            if (holds == Holds::Other)
                Error(Translate("LmdbSink", "%1 already holds files other than a database; name a new folder")
                          .arg(shown));
            else
                Error(Translate("LmdbSink", "%1 already holds a database; use --force to replace it")
                          .arg(shown));
            return nullptr;
        }
        for (const char* name : kEnvironmentFiles) {
            struct stat file { };
            if (::lstat((native + '/' + name).constData(), &file) == 0 && inputs.Contains(file)) {
                Error(Translate("LmdbSink", "%1 is a file being exported; it is not replaced")
                          .arg(DisplayFileName(DecodeFileName(native + '/' + name))));
                return nullptr;
            }
        }
        target = holds == Holds::Nothing ? Target::EmptyFolder : Target::EarlierDatabase;
        // A database cannot be renamed over a folder that cannot itself be renamed: it is
        // written inside the folder instead, and its files moved into place there.
        if (CannotBeRenamed(native))
            target = holds == Holds::Nothing ? Target::InsideEmptyFolder : Target::InsideEarlierDatabase;
    } else if (errno != ENOENT) {
        throw CFileWriteException(CFileException::generic, errno, path);
    } else {
        MakeFolders(DecodeFileName(ParentOf(native)));
    }
    std::unique_ptr<CLmdbSink> sink(new CLmdbSink(DecodeFileName(native), target));
    sink->Open();
    return sink;
}

CLmdbSink::CLmdbSink(const QString& path, Target target)
    : m_path(path), m_native(EncodeFileName(path)), m_target(target)
{
}

CLmdbSink::~CLmdbSink()
{
    if (!m_done)
        Abandon();
}

void CLmdbSink::Open()
{
    const qsizetype slash = m_native.lastIndexOf('/');
    QByteArray parent = slash < 0 ? QByteArray() : m_native.left(slash + 1);
    QByteArray name = slash < 0 ? m_native : m_native.mid(slash + 1);
    if (Inside()) {
        parent = m_native + '/';
        name = kEnvironmentFiles[0];
    }
    // ".NAME.XXXXXX.part", as the temporary files of CSafeFile are named, made new (mkdir fails
    // on any name that exists, a link included).
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; m_temporary.isEmpty(); ++attempt) {
        QByteArray random(6, 'X');
        for (char& c : random)
            c = kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
        const QByteArray candidate = parent + '.' + name.left(200) + '.' + random + ".part";
        if (::mkdir(candidate.constData(), 0755) == 0)
            m_temporary = candidate;
        else if (errno != EEXIST || attempt == 100)
            throw CFileWriteException(CFileException::generic, errno, m_path);
    }
    if (const int rc = ::mdb_env_create(&m_env); rc != 0) {
        m_env = nullptr;
        Fail(rc);
    }
    m_mapSize = kFirstMapSize;
    // No flush after each transaction: the environment is ours alone until it is whole, and a
    // failure removes it. What it replaces is flushed first (Commit).
    int rc = ::mdb_env_set_mapsize(m_env, m_mapSize);
    if (rc == 0)
        rc = ::mdb_env_open(m_env, m_temporary.constData(), MDB_NOSYNC | MDB_NOMETASYNC, 0644);
    if (rc != 0)
        Fail(rc);
    MDB_txn* txn = nullptr;
    rc = ::mdb_txn_begin(m_env, nullptr, 0, &txn);
    if (rc == 0) {
        MDB_dbi dbi = 0;
        rc = ::mdb_dbi_open(txn, nullptr, 0, &dbi);
        m_dbi = dbi;
        rc = rc == 0 ? ::mdb_txn_commit(txn) : (::mdb_txn_abort(txn), rc);
    }
    if (rc != 0)
        Fail(rc);
}

QString CLmdbSink::SampleKey(long long position, const QString&, long long) const
{
    return QStringLiteral("%1").arg(position, 9, 10, QLatin1Char('0'));
}

QString CLmdbSink::ImageName(const QString& key) const { return QStringLiteral("image-") + key; }

void CLmdbSink::Add(std::span<const CSinkSample> samples)
{
    WriteTransaction(samples, -1);
    m_count += static_cast<long long>(samples.size());
}

void CLmdbSink::WriteTransaction(std::span<const CSinkSample> samples, long long count)
{
    const auto put = [&](MDB_txn* txn, const std::string& key, std::string_view value) {
        MDB_val k{key.size(), const_cast<char*>(key.data())};
        MDB_val v{value.size(), const_cast<char*>(value.data())};
        return ::mdb_put(txn, m_dbi, &k, &v, 0);
    };
    for (;;) {
        MDB_txn* txn = nullptr;
        int rc = ::mdb_txn_begin(m_env, nullptr, 0, &txn);
        if (rc != 0)
            Fail(rc);
        for (const CSinkSample& s : samples) {
            rc = put(txn, KeyOf("image-", s.key), s.png);
            if (rc == 0)
                rc = put(txn, KeyOf("label-", s.key), s.label);
            if (rc == 0)
                rc = put(txn, KeyOf("meta-", s.key), s.json);
            if (rc != 0)
                break;
        }
        if (rc == 0 && count >= 0)
            rc = put(txn, "num-samples", std::to_string(count));
        // A failed put leaves the transaction to be aborted; a failed commit has freed it.
        if (rc != 0)
            ::mdb_txn_abort(txn);
        else
            rc = ::mdb_txn_commit(txn);
        if (rc == 0)
            return;
        if (rc != MDB_MAP_FULL || m_mapSize >= kLargestMapSize)
            Fail(rc);
        // No transaction is open now, so the map may grow; the same transaction again.
        m_mapSize *= 2;
        if (const int grown = ::mdb_env_set_mapsize(m_env, m_mapSize); grown != 0)
            Fail(grown);
    }
}

void CLmdbSink::MoveFilesIn()
{
    // The data first: lock.mdb only serves readers of the data. An earlier database's files are
    // swapped with the new ones, so that a failure can put them back; nothing is replaced
    // otherwise.
    int moved = 0;
    int error = 0;
    bool swapped[2] = {false, false};
    for (; moved < 2; ++moved) {
        const QByteArray from = m_temporary + '/' + kEnvironmentFiles[moved];
        const QByteArray to = m_native + '/' + kEnvironmentFiles[moved];
        struct stat st { };
        swapped[moved] = m_target == Target::InsideEarlierDatabase && ::lstat(to.constData(), &st) == 0;
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                swapped[moved] ? RENAME_EXCHANGE : RENAME_NOREPLACE) != 0) {
            error = errno;
            break;
        }
    }
    if (error != 0) {
        while (moved-- > 0) {
            const QByteArray from = m_temporary + '/' + kEnvironmentFiles[moved];
            const QByteArray to = m_native + '/' + kEnvironmentFiles[moved];
            if (swapped[moved])
                ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE);
            else
                ::unlink(to.constData());
        }
        RemoveTemporary();
        m_done = true;
        throw CFileWriteException(CFileException::generic, error, m_path);
    }
    // The earlier database's files, if any, are in the temporary folder now.
    RemoveEnvironmentFolder(m_temporary);
    m_temporary.clear();
    m_done = true;
}

void CLmdbSink::Commit()
{
    WriteTransaction({}, m_count);
    if (m_target == Target::EarlierDatabase || m_target == Target::InsideEarlierDatabase) {
        // What is replaced is lost at the rename: what replaces it is on the disk first.
        if (const int rc = ::mdb_env_sync(m_env, 1); rc != 0)
            Fail(rc);
    }
    CloseEnvironment();
    if (Inside()) {
        MoveFilesIn();
        return;
    }
    // The target checked again: a link put at its name since is never replaced or followed.
    struct stat st { };
    const bool exists = ::lstat(m_native.constData(), &st) == 0;
    if (exists && !S_ISDIR(st.st_mode))
        throw CFileWriteException(CFileException::symbolicLink, 0, m_path);
    int rc = 0;
    if (m_target == Target::EarlierDatabase && exists) {
        rc = ::renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, m_native.constData(), RENAME_EXCHANGE);
        if (rc != 0 && errno == EINVAL) {
            // A file system that cannot swap two names: the earlier database is moved aside first.
            const QByteArray aside = m_temporary + ".old";
            rc = ::rename(m_native.constData(), aside.constData());
            if (rc == 0 && (rc = ::rename(m_temporary.constData(), m_native.constData())) != 0) {
                const int error = errno;
                ::rename(aside.constData(), m_native.constData()); // the earlier one back
                errno = error;
            }
            if (rc == 0)
                m_temporary = aside;
        }
        if (rc == 0) {
            // The earlier database now has the temporary name.
            RemoveEnvironmentFolder(m_temporary);
            m_done = true;
            return;
        }
    } else {
        // A folder renamed over a name replaces only an empty folder there: a folder that has
        // come to hold files since, a file and a link all make the rename fail.
        rc = ::rename(m_temporary.constData(), m_native.constData());
    }
    if (rc != 0) {
        const int error = errno;
        RemoveTemporary();
        m_done = true;
        throw CFileWriteException(CFileException::generic, error, m_path);
    }
    m_done = true;
}

void CLmdbSink::CloseEnvironment() noexcept
{
    if (m_env)
        ::mdb_env_close(m_env);
    m_env = nullptr;
}

void CLmdbSink::RemoveTemporary() noexcept
{
    CloseEnvironment();
    if (!m_temporary.isEmpty())
        RemoveEnvironmentFolder(m_temporary);
    m_temporary.clear();
}

void CLmdbSink::Abandon() noexcept
{
    RemoveTemporary();
    m_done = true;
}

int CLmdbSink::CauseOfFailedWrite() const noexcept
{
    // LMDB takes a write that comes up short for an input/output error, and a full disk or the
    // file-size limit cuts the write short before it refuses the next one with the cause. The
    // system is asked again with one more page where the database grows: the environment is
    // being given up, and the page goes with it.
    int fd = -1;
    struct stat st { };
    if (!m_env || ::mdb_env_get_fd(m_env, &fd) != 0 || fd < 0 || ::fstat(fd, &st) != 0)
        return EIO;
    static const char kPage[4096] = {};
    const ssize_t written = ::pwrite(fd, kPage, sizeof kPage, st.st_size);
    const int error = errno;
    if (written == static_cast<ssize_t>(sizeof kPage)) {
        if (::ftruncate(fd, st.st_size) != 0) { } // given up all the same
        return EIO;
    }
    return written < 0 && error != EINTR ? error : EIO;
}

void CLmdbSink::Fail(int code) const
{
    // LMDB gives the system's error numbers as they are, and its own below zero.
    if (code == EIO)
        code = CauseOfFailedWrite();
    if (code > 0)
        throw CFileWriteException(CFileException::generic, code, m_path);
    throw std::runtime_error(Translate("LmdbSink", "cannot write %1: %2")
                                 .arg(DisplayFileName(m_path), QString::fromLocal8Bit(::mdb_strerror(code)))
                                 .toStdString());
}

} // namespace tool

#include "SafeWrite.h"

#include "FileName.h"
#include "TerminationSignals.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Writes are gathered up to this size: Qt's writers and the TCS writer hand over many small
// pieces. The one buffer is made at the first write and kept while the file is open, so a file
// of many small pieces costs one allocation.
constexpr size_t kBufferSize = 256 * 1024;
constexpr int kRandomLength = 6;
constexpr int kNameAttempts = 100;
const char kTemporarySuffix[] = ".part";
// What a temporary name adds to the target's name: "." before, "." XXXXXX ".part" after.
constexpr qsizetype kTemporaryExtra = 1 + 1 + kRandomLength + qsizetype(sizeof kTemporarySuffix - 1);
const char kRandomCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QByteArray RandomPart()
{
    QByteArray part(kRandomLength, '\0');
    for (char& c : part)
        c = kRandomCharacters[QRandomGenerator::global()->bounded(int(sizeof kRandomCharacters - 1))];
    return part;
}

bool IsRandomCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The named temporary files being written now, for a signal handler that removes them before the
// program ends. A slot is taken for a name (free to filling) before the file is made, and marked
// ready once it is made (or free again when it could not be); its owner gives it back (ready to
// free) when the file is renamed or removed. A handler claims a ready slot (ready to removing)
// before it reads the name, and waits for a slot being filled on another thread. Every move out
// of "ready" is a compare-and-swap, so a name a handler reads is never given back and reused
// under it, on whatever thread the signal arrives.
constexpr int kPendingSlots = 64;
constexpr qsizetype kPendingNameBytes = 4096;
enum PendingState : int { kSlotFree, kSlotFilling, kSlotReady, kSlotRemoving };
struct PendingTemporary {
    std::atomic<int> state{kSlotFree};
    int folderFd = 0; // the name is relative to this folder (AT_FDCWD: to the working folder)
    char name[kPendingNameBytes] = {};
};
// All zero, made by the compiler: no code at start writes to (and so maps) its 256 KiB.
constinit PendingTemporary g_pending[kPendingSlots];

/// Takes a slot for a temporary file about to be made; the slot, or -1 when the name is too long
/// or every slot is taken (such a file is still removed by its CSafeFile, only not by a signal
/// handler).
int ReservePending(int folderFd, const QByteArray& name)
{
    if (name.size() >= kPendingNameBytes)
        return -1;
    for (int k = 0; k < kPendingSlots; ++k) {
        int expected = kSlotFree;
        if (!g_pending[k].state.compare_exchange_strong(expected, kSlotFilling))
            continue;
        g_pending[k].folderFd = folderFd;
        std::memcpy(g_pending[k].name, name.constData(), static_cast<size_t>(name.size()) + 1);
        return k;
    }
    return -1;
}

/// The file of a reserved slot was made (listed from now on), or was not (the slot is free).
void PublishPending(int slot, bool made)
{
    if (slot >= 0)
        g_pending[slot].state.store(made ? kSlotReady : kSlotFree, std::memory_order_release);
}

/// Holds back the signals that end the program (TerminationSignals.h) in this thread for its
/// lifetime, so that a temporary file is never made without being listed: a handler that ran
/// between the two would miss it.
class CTerminationDeferred {
public:
    CTerminationDeferred() { pthread_sigmask(SIG_BLOCK, &TerminationSignalSet(), &m_previous); }
    ~CTerminationDeferred() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    CTerminationDeferred(const CTerminationDeferred&) = delete;
    CTerminationDeferred& operator=(const CTerminationDeferred&) = delete;

private:
    sigset_t m_previous;
};

void UnlistPending(int slot)
{
    if (slot < 0)
        return;
    int expected = kSlotReady;
    g_pending[slot].state.compare_exchange_strong(expected, kSlotFree); // lost only to a handler
}

/// Writes all the bytes; 0 or the cause.
int WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// Whether the system lets this process link a file it opened by its descriptor alone: newer
// kernels allow it to the file's opener, older ones only with a capability (ENOENT otherwise).
// Linking through /proc/self/fd costs a walk of that path for each file.
std::atomic<bool> g_bLinkByDescriptorRefused{false};

/// Links the unnamed file `fd` in as `name` of the folder `folderFd`, never over anything and
/// never through a link at that name; 0 or the cause.
int LinkUnnamedFile(int fd, int folderFd, const char* name)
{
    if (!g_bLinkByDescriptorRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folderFd, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return errno;
    }
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, path, folderFd, name, AT_SYMLINK_FOLLOW) != 0)
        return errno;
    g_bLinkByDescriptorRefused.store(true, std::memory_order_relaxed);
    return 0;
}

/// The name cut to at most `length` bytes, never inside a UTF-8 character.
QByteArray ShortenedName(const QByteArray& name, qsizetype length)
{
    if (name.size() <= length)
        return name;
    while (length > 0 && (static_cast<unsigned char>(name.at(length)) & 0xC0) == 0x80)
        --length;
    return name.left(length);
}

} // namespace

CWriteFolder::CWriteFolder(const QString& path) : m_path(path)
{
    const QByteArray native = EncodeFileName(path);
    m_fd = ::open(native.isEmpty() ? "." : native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        throw CFileWriteException(CFileException::generic, errno, path);
}

CWriteFolder::CWriteFolder(const CWriteFolder& parent, const QString& name) : m_path(parent.PathOf(name))
{
    m_fd = ::openat(
        parent.Fd(), EncodeFileName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0)
        throw CFileWriteException(CFileException::generic, errno, m_path);
}

CWriteFolder::~CWriteFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString CWriteFolder::PathOf(const QString& name) const
{
    return m_path.endsWith(QLatin1Char('/')) ? m_path + name : m_path + QLatin1Char('/') + name;
}

std::shared_ptr<const std::vector<CFileIdentities::Identity>> CFileIdentities::LookUp(const QStringList& files)
{
    auto identities = std::make_shared<std::vector<Identity>>();
    for (const QString& file : files) {
        struct stat st { };
        if (::stat(EncodeFileName(file).constData(), &st) == 0)
            identities->push_back({st.st_dev, st.st_ino});
    }
    return identities;
}

CFileIdentities::CFileIdentities(const QStringList& files) : m_lists{LookUp(files)} { }

CFileIdentities::CFileIdentities(const CFileIdentities& base, const QStringList& more) : m_lists(base.m_lists)
{
    m_lists.push_back(LookUp(more));
}

bool CFileIdentities::Contains(const struct stat& st) const
{
    for (const auto& list : m_lists)
        for (const Identity& file : *list)
            if (file.device == st.st_dev && file.inode == st.st_ino)
                return true;
    return false;
}

CSafeFile::CSafeFile(const QString& target, const QStringList& inputs)
    : m_target(target), m_folderFd(AT_FDCWD), m_nativeTarget(EncodeFileName(target)), m_inputs(inputs)
{
    Open();
}

CSafeFile::CSafeFile(const QString& target, const CFileIdentities& inputs)
    : m_target(target), m_folderFd(AT_FDCWD), m_nativeTarget(EncodeFileName(target)), m_inputs(inputs)
{
    Open();
}

CSafeFile::CSafeFile(const CWriteFolder& folder, const QString& name, const CFileIdentities& inputs)
    : m_target(folder.PathOf(name)), m_folderFd(folder.Fd()), m_nativeTarget(EncodeFileName(name)),
      m_inputs(inputs)
{
    if (m_nativeTarget.contains('/'))
        Fail(EINVAL);
    Open();
}

void CSafeFile::Open()
{
    const qsizetype slash = m_nativeTarget.lastIndexOf('/');
    const QByteArray folder = m_nativeTarget.left(slash + 1);
    const QByteArray name = m_nativeTarget.mid(slash + 1);
    if (name.isEmpty())
        Fail(EISDIR);
    // Keep the permissions of a file that is replaced; a new file gets the usual ones (umask).
    struct stat old { };
    const bool replacing = CheckTarget(&old);

    // A new file is made without a name and linked in under the target's name once it is whole:
    // the folder changes once instead of three times (create, rename away, rename in), and a
    // program killed halfway leaves nothing behind. File systems that cannot make unnamed files
    // get a named temporary file, as does a file that replaces another.
    if (!replacing && CanLinkUnnamedFiles()) {
        m_fd = ::openat(
            m_folderFd, folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
    }
    OpenNamedTemporary();
    if (replacing && ::fchmod(m_fd, old.st_mode & 07777) != 0)
        Fail(errno);
}

bool CSafeFile::CanLinkUnnamedFiles()
{
    // An unnamed file is linked through its /proc/self/fd entry.
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

QByteArray CSafeFile::TemporaryName() const
{
    // A target's name may be as long as a name can be, and the temporary name must fit too.
    const qsizetype slash = m_nativeTarget.lastIndexOf('/');
    return m_nativeTarget.left(slash + 1) + '.' +
        ShortenedName(m_nativeTarget.mid(slash + 1), NAME_MAX - kTemporaryExtra) + '.' + RandomPart() +
        kTemporarySuffix;
}

void CSafeFile::OpenNamedTemporary()
{
    // A name taken by anything (a file, a planted link) is passed over, never opened.
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const QByteArray temporary = TemporaryName();
        const CTerminationDeferred deferred;
        const int slot = ReservePending(m_folderFd, temporary);
        m_fd = ::openat(
            m_folderFd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int error = errno;
        PublishPending(slot, m_fd >= 0);
        if (m_fd >= 0) {
            m_nativeTemporary = temporary;
            m_pendingSlot = slot;
        } else if (error != EEXIST) {
            Fail(error);
        }
    }
    if (m_fd < 0)
        Fail(EEXIST);
}

int CSafeFile::LinkUnnamed(const QByteArray& name) const
{
    return LinkUnnamedFile(m_fd, m_folderFd, name.constData());
}

void CSafeFile::NameUnnamed()
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray temporary = TemporaryName();
        const CTerminationDeferred deferred;
        const int slot = ReservePending(m_folderFd, temporary);
        const int error = LinkUnnamed(temporary);
        PublishPending(slot, error == 0);
        if (error == 0) {
            m_nativeTemporary = temporary;
            m_pendingSlot = slot;
            return;
        }
        if (error != EEXIST)
            Fail(error);
    }
    Fail(EEXIST);
}

void CSafeFile::RemoveTemporaryFilesNow() noexcept
{
    for (PendingTemporary& slot : g_pending) {
        // A slot being filled belongs to a thread that holds these signals back: it is about to
        // make its file, or not, and then says so at once.
        while (slot.state.load(std::memory_order_acquire) == kSlotFilling)
            ::sched_yield();
        int expected = kSlotReady;
        if (slot.state.compare_exchange_strong(expected, kSlotRemoving))
            ::unlinkat(slot.folderFd, slot.name, 0);
    }
}

CSafeFile::~CSafeFile() { Abandon(); }

bool CSafeFile::CheckTarget(struct stat* existing) const
{
    struct stat st { };
    if (::fstatat(m_folderFd, m_nativeTarget.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return false;
        throw CFileWriteException(CFileException::generic, errno, m_target);
    }
    if (S_ISLNK(st.st_mode))
        throw CFileWriteException(CFileException::symbolicLink, 0, m_target);
    if (S_ISDIR(st.st_mode))
        throw CFileWriteException(CFileException::generic, EISDIR, m_target);
    if (!S_ISREG(st.st_mode))
        throw CFileWriteException(CFileException::notAFile, 0, m_target);
    if (m_inputs.Contains(st))
        throw CFileWriteException(CFileException::inputFile, 0, m_target);
    if (existing)
        *existing = st;
    return true;
}

void CSafeFile::Write(const char* data, size_t size)
{
    if (m_done || m_fd < 0)
        Fail(EBADF);
    if (size < kBufferSize - m_buffered) {
        if (size > 0)
            std::memcpy(Buffer() + m_buffered, data, size);
        m_buffered += size;
        return;
    }
    // The buffer goes out full, so that every write but the last covers a whole buffer's length
    // at a multiple of it in the file: the page cache then holds the file in large pieces, which
    // are faster to fill and to free than the uneven ones of writes cut wherever a piece ended.
    if (m_buffered > 0) {
        const size_t head = kBufferSize - m_buffered;
        std::memcpy(Buffer() + m_buffered, data, head);
        m_buffered = kBufferSize;
        WriteBuffered();
        data += head;
        size -= head;
    }
    // Whole buffers' lengths go out as they stand; the rest waits in the buffer.
    const size_t direct = size - size % kBufferSize;
    if (direct > 0)
        WriteOut(data, direct);
    if (size > direct)
        std::memcpy(Buffer(), data + direct, size - direct);
    m_buffered = size - direct;
}

char* CSafeFile::Buffer()
{
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    return m_buffer.get();
}

void CSafeFile::WriteBuffered()
{
    const size_t size = std::exchange(m_buffered, 0);
    if (size > 0)
        WriteOut(m_buffer.get(), size);
}

void CSafeFile::CopyFrom(int sourceFd, uint64_t offset, uint64_t length)
{
    if (m_done || m_fd < 0)
        Fail(EBADF);
    WriteBuffered();
    auto from = static_cast<off_t>(offset);
    bool inKernel = true;
    while (length > 0) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(length, 1u << 30));
        ssize_t n;
        if (inKernel) {
            n = ::copy_file_range(sourceFd, &from, m_fd, nullptr, step, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                // Not between these two files here: copy through a buffer instead.
                inKernel = false;
                continue;
            }
        } else {
            // The write buffer is empty here, and serves as the copy's.
            char* buffer = Buffer();
            n = ::pread(sourceFd, buffer, std::min(step, kBufferSize), from);
            if (n > 0) {
                WriteOut(buffer, static_cast<size_t>(n));
                from += n;
            }
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (n == 0)
            Fail(ENODATA); // the source ended before the bytes it was to give
        length -= static_cast<uint64_t>(n);
    }
}

void CSafeFile::WriteOut(const char* data, size_t size)
{
    if (const int error = WriteAll(m_fd, data, size); error != 0)
        Fail(error);
}

void CSafeFile::Commit()
{
    if (m_done || m_fd < 0)
        Fail(EBADF);
    WriteBuffered();
    m_buffer.reset();
    if (m_nativeTemporary.isEmpty()) {
        // An unnamed file: linking it in never replaces anything and never follows a link at the
        // target's name; it fails when anything was put there since the start. The file then
        // takes a temporary name and replaces the target as any other.
        const int error = LinkUnnamed(m_nativeTarget);
        if (error == 0) {
            const int fd = m_fd;
            m_fd = -1;
            m_done = true;
            if (::close(fd) != 0) {
                const int closeError = errno;
                ::unlinkat(m_folderFd, m_nativeTarget.constData(), 0);
                throw CFileWriteException(CFileException::generic, closeError, m_target);
            }
            return;
        }
        if (error != EEXIST)
            Fail(error);
        NameUnnamed();
    }
    bool replacing = false;
    try {
        replacing = CheckTarget(); // something may have been put there since the start
    } catch (...) {
        Abandon();
        throw;
    }
    // A file that replaces another is on the disk before the rename, so that after a crash the
    // target is the old file or the whole new one. A new file replaces nothing that could be
    // lost; flushing each one would make an export of many small files about three times slower.
    if (replacing && ::fsync(m_fd) != 0)
        Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    // Some file systems report a full disk or a failed device only at the close.
    if (::close(fd) != 0)
        Fail(errno);
    if (::renameat(m_folderFd, m_nativeTemporary.constData(), m_folderFd, m_nativeTarget.constData()) != 0)
        Fail(errno);
    m_done = true;
    UnlistPending(std::exchange(m_pendingSlot, -1));
}

void CSafeFile::Prepare()
{
    if (m_done || m_fd < 0)
        Fail(EBADF);
    WriteBuffered();
    m_buffer.reset();
    bool replacing = false;
    try {
        replacing = CheckTarget();
    } catch (...) {
        Abandon();
        throw;
    }
    if (replacing && ::fsync(m_fd) != 0)
        Fail(errno);
    if (m_nativeTemporary.isEmpty())
        return; // an unnamed file is linked in through its descriptor, and closed then
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        Fail(errno);
}

void CSafeFile::PutInPlace()
{
    if (m_nativeTemporary.isEmpty()) {
        const int error = LinkUnnamed(m_nativeTarget);
        if (error != 0 && error != EEXIST)
            Fail(error);
        if (error == EEXIST)
            NameUnnamed(); // a file has come to the name since: it is replaced as any other
        const int fd = std::exchange(m_fd, -1);
        if (error == 0) {
            m_placed = Placed::New;
            if (::close(fd) != 0) {
                const int closeError = errno;
                PutBack();
                Fail(closeError);
            }
            return;
        }
        // It replaces what came: on the disk first, as any file that replaces another.
        if (::fsync(fd) != 0) {
            const int error = errno;
            ::close(fd);
            Fail(error);
        }
        if (::close(fd) != 0)
            Fail(errno);
    }
    bool replacing = false;
    try {
        replacing = CheckTarget(); // something may have been put there since the start
    } catch (...) {
        Abandon();
        throw;
    }
    if (!replacing) {
        if (::renameat(m_folderFd, m_nativeTemporary.constData(), m_folderFd, m_nativeTarget.constData()) !=
            0)
            Fail(errno);
        m_placed = Placed::New;
        UnlistPending(std::exchange(m_pendingSlot, -1));
        m_nativeTemporary.clear();
        return;
    }
    if (::renameat2(m_folderFd, m_nativeTemporary.constData(), m_folderFd, m_nativeTarget.constData(),
            RENAME_EXCHANGE) == 0) {
        m_placed = Placed::Exchanged;
        return;
    }
    if (errno != EINVAL)
        Fail(errno);
    // A file system that cannot swap two names: the file replaced keeps a second name, new (a
    // link never replaces anything), and the new file is renamed over the first.
    QByteArray aside;
    for (int attempt = 0; attempt < kNameAttempts && aside.isEmpty(); ++attempt) {
        const QByteArray candidate = TemporaryName();
        if (::linkat(m_folderFd, m_nativeTarget.constData(), m_folderFd, candidate.constData(), 0) == 0)
            aside = candidate;
        else if (errno != EEXIST)
            Fail(errno);
    }
    if (aside.isEmpty())
        Fail(EEXIST);
    if (::renameat(m_folderFd, m_nativeTemporary.constData(), m_folderFd, m_nativeTarget.constData()) != 0) {
        const int error = errno;
        ::unlinkat(m_folderFd, aside.constData(), 0);
        Fail(error);
    }
    m_placed = Placed::Aside;
    m_nativeAside = aside;
    UnlistPending(std::exchange(m_pendingSlot, -1));
    m_nativeTemporary.clear();
}

void CSafeFile::PutBack() noexcept
{
    switch (std::exchange(m_placed, Placed::No)) {
    case Placed::New:
        ::unlinkat(m_folderFd, m_nativeTarget.constData(), 0);
        break;
    case Placed::Exchanged:
        // The new file goes back to the temporary name, which Abandon removes.
        ::renameat2(m_folderFd, m_nativeTemporary.constData(), m_folderFd, m_nativeTarget.constData(),
            RENAME_EXCHANGE);
        break;
    case Placed::Aside:
        ::renameat(m_folderFd, m_nativeAside.constData(), m_folderFd, m_nativeTarget.constData());
        break;
    case Placed::No:
        break;
    }
    Abandon();
}

void CSafeFile::Settle() noexcept
{
    switch (std::exchange(m_placed, Placed::No)) {
    case Placed::Exchanged:
        ::unlinkat(m_folderFd, m_nativeTemporary.constData(), 0);
        break;
    case Placed::Aside:
        ::unlinkat(m_folderFd, m_nativeAside.constData(), 0);
        break;
    case Placed::New:
    case Placed::No:
        break;
    }
    m_done = true;
    UnlistPending(std::exchange(m_pendingSlot, -1));
}

void CSafeFile::CommitTogether(const std::vector<CSafeFile*>& files)
{
    try {
        for (CSafeFile* file : files)
            file->Prepare();
    } catch (...) {
        for (CSafeFile* file : files)
            file->Abandon();
        throw;
    }
    // A handler that ended the program halfway would leave some files new and some old.
    const CTerminationDeferred deferred;
    size_t placed = 0;
    try {
        for (; placed < files.size(); ++placed)
            files[placed]->PutInPlace();
    } catch (...) {
        for (size_t k = placed; k-- > 0;)
            files[k]->PutBack();
        for (CSafeFile* file : files)
            file->Abandon();
        throw;
    }
    for (CSafeFile* file : files)
        file->Settle();
}

void CSafeFile::Abandon() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_done && !m_nativeTemporary.isEmpty())
        ::unlinkat(m_folderFd, m_nativeTemporary.constData(), 0);
    UnlistPending(std::exchange(m_pendingSlot, -1));
    m_done = true;
    m_buffered = 0;
    m_buffer.reset();
}

void CSafeFile::Fail(int error)
{
    Abandon();
    throw CFileWriteException(CFileException::generic, error, m_target);
}

bool CSafeFile::IsTemporaryName(const QByteArray& name, QByteArray* finalName)
{
    // "." NAME "." XXXXXX ".part", NAME not empty
    const qsizetype suffix = static_cast<qsizetype>(sizeof kTemporarySuffix - 1);
    const qsizetype tail = 1 + kRandomLength + suffix;
    if (name.size() < 1 + 1 + tail || name.at(0) != '.' || !name.endsWith(kTemporarySuffix))
        return false;
    const qsizetype dot = name.size() - tail;
    if (name.at(dot) != '.')
        return false;
    for (qsizetype k = dot + 1; k < dot + 1 + kRandomLength; ++k)
        if (!IsRandomCharacter(name.at(k)))
            return false;
    if (finalName)
        *finalName = name.mid(1, dot - 1);
    return true;
}

void CSafeFile::WriteNewFile(
    const CWriteFolder& folder, const QString& name, std::string_view bytes, const CFileIdentities& inputs)
{
    const QByteArray native = EncodeFileName(name);
    // The unnamed file is made in the folder itself, so the name must be one of it.
    int fd = -1;
    if (!native.isEmpty() && !native.contains('/') && CanLinkUnnamedFiles())
        fd = ::openat(folder.Fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        int error = WriteAll(fd, bytes.data(), bytes.size());
        if (error == 0)
            error = LinkUnnamedFile(fd, folder.Fd(), native.constData());
        if (error == 0) {
            // Some file systems report a full disk or a failed device only at the close.
            if (::close(fd) == 0)
                return;
            error = errno;
            ::unlinkat(folder.Fd(), native.constData(), 0);
            throw CFileWriteException(CFileException::generic, error, folder.PathOf(name));
        }
        ::close(fd);
        if (error != EEXIST)
            throw CFileWriteException(CFileException::generic, error, folder.PathOf(name));
    }
    // The name is taken (or the folder cannot hold unnamed files): the checked way, which refuses
    // a link, a folder or an input there and replaces anything else whole.
    CSafeFile file(folder, name, inputs);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

void WriteWholeFile(const QString& target, const QByteArray& bytes, const QStringList& inputs)
{
    CSafeFile file(target, inputs);
    file.Write(bytes);
    file.Commit();
}

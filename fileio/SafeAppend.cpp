/*
 * Adds lines to the end of a regular file under flock, first mending an end that lacks its
 * newline. The constructor opens the descriptor and checks what it refers to; AppendLines then
 * locks, lets MendTail close or cut the last line, writes, and flushes before the lock goes. The
 * tail must be judged under the lock: otherwise a record another process is still appending could
 * pass for one cut off by a crash.
 */
#include "SafeAppend.h"

#include "FileName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Holds the file's exclusive lock while it lives.
class CAppendLock {
public:
    explicit CAppendLock(int fd) : m_fd(fd)
    {
        // A signal can end the wait with EINTR, so it starts again. Other causes leave as a plain
        // int, which AppendLines turns into a CFileWriteException.
        while (flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR)
                throw errno;
    }
    ~CAppendLock() { flock(m_fd, LOCK_UN); }
    CAppendLock(const CAppendLock&) = delete;
    CAppendLock& operator=(const CAppendLock&) = delete;

private:
    int m_fd;
};

} // namespace

CSafeAppend::CSafeAppend(const QString& path)
    : m_path(path)
{
    // O_NONBLOCK: opening a FIFO never waits for a reader; O_NOFOLLOW: a link is refused.
    m_fd = open(EncodeFileName(path).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (m_fd < 0) {
        // Kept because the lstat below may overwrite errno.
        const int error = errno;
        struct stat st { };
        if (error == ELOOP || (lstat(EncodeFileName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)))
            throw CFileWriteException(CFileException::symbolicLink, 0, m_path);
        // Opening a FIFO that has no reader for writing without waiting gives ENXIO.
        if (error == ENXIO)
            throw CFileWriteException(CFileException::notAFile, 0, m_path);
        throw CFileWriteException(CFileException::generic, error, m_path);
    }
    struct stat st { };
    const int error = fstat(m_fd, &st) != 0 ? errno : 0;
    if (error != 0 || !S_ISREG(st.st_mode)) {
        // A constructor that throws gets no destructor call, so the descriptor is closed here.
        close(m_fd);
        m_fd = -1;
        throw CFileWriteException(error ? CFileException::generic : CFileException::notAFile, error, m_path);
    }
    // F_SETFL replaces the status flags as a set: O_APPEND is named again to keep it, and
    // O_NONBLOCK goes by being left out.
    fcntl(m_fd, F_SETFL, O_APPEND); // writes may wait again
}

CSafeAppend::~CSafeAppend()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CSafeAppend::Fail(int error) const { throw CFileWriteException(CFileException::generic, error, m_path); }

void CSafeAppend::MendTail(const TailCheck& tail, qsizetype maxTail)
{
    struct stat st { };
    if (fstat(m_fd, &st) != 0)
        Fail(errno);
    const off_t size = st.st_size;
    if (size == 0)
        return;
    // The file is open for writing only: its end is read through a descriptor of its own, on
    // the same file.
    const int reader = open(EncodeFileName(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (reader < 0)
        Fail(errno);
    struct stat same { };
    // The name may have come to mean another file since the constructor opened it; device and
    // inode tell.
    if (fstat(reader, &same) != 0 || same.st_dev != st.st_dev || same.st_ino != st.st_ino) {
        close(reader);
        Fail(ESTALE);
    }
    // The start of the last line: after the last newline, found reading back from the end.
    off_t lineStart = 0;
    char part[4096];
    // With size 5000 the first read covers 904 to 4999. A last newline at 4990 gives k = 4087, so
    // lineStart = 4991 and the tail is 9 bytes.
    for (off_t pos = size; pos > 0;) {
        const off_t take = pos < off_t(sizeof part) ? pos : off_t(sizeof part);
        pos -= take;
        if (pread(reader, part, static_cast<size_t>(take), pos) != take) {
            close(reader);
            Fail(EIO);
        }
        off_t k = take;
        while (k > 0 && part[k - 1] != '\n')
            --k;
        if (k > 0) {
            lineStart = pos + k;
            break;
        }
    }
    const off_t tailLength = size - lineStart;
    QByteArray end;
    // A longer tail is not read; the length test below then skips the call of tail and cuts it.
    if (tailLength > 0 && tailLength <= maxTail) {
        end.resize(static_cast<qsizetype>(tailLength));
        if (pread(reader, end.data(), static_cast<size_t>(tailLength), lineStart) != tailLength) {
            close(reader);
            Fail(EIO);
        }
    }
    close(reader);
    if (tailLength == 0)
        return;
    if (tailLength <= maxTail && tail(end) == Tail::Keep) {
        if (write(m_fd, "\n", 1) != 1)
            Fail(errno ? errno : EIO);
    } else if (ftruncate(m_fd, lineStart) != 0) {
        Fail(errno);
    }
}

void CSafeAppend::AppendLines(const QByteArray& bytes, const TailCheck& tail, qsizetype maxTail)
{
    try {
        const CAppendLock lock(m_fd);
        MendTail(tail, maxTail);
        const char* data = bytes.constData();
        size_t left = static_cast<size_t>(bytes.size());
        while (left > 0) {
            const ssize_t wrote = write(m_fd, data, left);
            if (wrote < 0 && errno == EINTR)
                continue;
            // A write of zero bytes sets no errno and would repeat forever, so it counts as EIO.
            if (wrote <= 0)
                Fail(wrote < 0 ? errno : EIO);
            data += wrote;
            left -= static_cast<size_t>(wrote);
        }
        if (fdatasync(m_fd) != 0)
            Fail(errno);
    } catch (int error) {
        Fail(error);
    }
}

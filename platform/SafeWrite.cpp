#include "platform/SafeWrite.h"

#include "platform/FileName.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes are gathered up to this size: Qt's writers hand over many small pieces.
constexpr qsizetype kBufferSize = 64 * 1024;
constexpr int kRandomLength = 6;
constexpr int kNameAttempts = 100;
const char kTemporarySuffix[] = ".part";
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

} // namespace

CSafeFile::CSafeFile(const QString& target, const QStringList& inputs)
    : m_target(target), m_nativeTarget(EncodeFileName(target))
{
    for (const QString& input : inputs) {
        struct stat st { };
        if (::stat(EncodeFileName(input).constData(), &st) == 0)
            m_inputs.push_back({st.st_dev, st.st_ino});
    }
    const qsizetype slash = m_nativeTarget.lastIndexOf('/');
    const QByteArray folder = m_nativeTarget.left(slash + 1);
    const QByteArray name = m_nativeTarget.mid(slash + 1);
    if (name.isEmpty())
        Fail(EISDIR);
    CheckTarget();

    // Keep the permissions of a file that is replaced; a new file gets the usual ones (umask).
    struct stat old { };
    const bool replacing = ::lstat(m_nativeTarget.constData(), &old) == 0;
    // A name taken by anything (a file, a planted link) is passed over, never opened.
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const QByteArray temporary = folder + '.' + name + '.' + RandomPart() + kTemporarySuffix;
        m_fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_nativeTemporary = temporary;
        else if (errno != EEXIST)
            Fail(errno);
    }
    if (m_fd < 0)
        Fail(EEXIST);
    if (replacing && ::fchmod(m_fd, old.st_mode & 07777) != 0)
        Fail(errno);
    m_buffer.reserve(kBufferSize);
}

CSafeFile::~CSafeFile() { Abandon(); }

bool CSafeFile::CheckTarget() const
{
    struct stat st { };
    if (::lstat(m_nativeTarget.constData(), &st) != 0) {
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
    for (const Identity& input : m_inputs)
        if (input.device == st.st_dev && input.inode == st.st_ino)
            throw CFileWriteException(CFileException::inputFile, 0, m_target);
    return true;
}

void CSafeFile::Write(const char* data, size_t size)
{
    if (m_done || m_fd < 0)
        Fail(EBADF);
    if (m_buffer.size() + static_cast<qsizetype>(size) <= kBufferSize) {
        m_buffer.append(data, static_cast<qsizetype>(size));
        return;
    }
    WriteOut(m_buffer.constData(), static_cast<size_t>(m_buffer.size()));
    m_buffer.clear();
    if (static_cast<qsizetype>(size) < kBufferSize)
        m_buffer.append(data, static_cast<qsizetype>(size));
    else
        WriteOut(data, size);
}

void CSafeFile::WriteOut(const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (n == 0)
            Fail(EIO);
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void CSafeFile::Commit()
{
    if (m_done || m_fd < 0)
        Fail(EBADF);
    WriteOut(m_buffer.constData(), static_cast<size_t>(m_buffer.size()));
    m_buffer.clear();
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
    if (::rename(m_nativeTemporary.constData(), m_nativeTarget.constData()) != 0)
        Fail(errno);
    m_done = true;
}

void CSafeFile::Abandon() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_done && !m_nativeTemporary.isEmpty())
        ::unlink(m_nativeTemporary.constData());
    m_done = true;
    m_buffer.clear();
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

void WriteWholeFile(const QString& target, const QByteArray& bytes, const QStringList& inputs)
{
    CSafeFile file(target, inputs);
    file.Write(bytes);
    file.Commit();
}

CSafeFileDevice::CSafeFileDevice(CSafeFile& file) : m_file(file)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void CSafeFileDevice::ThrowIfFailed() const
{
    if (m_failure)
        throw *m_failure;
}

qint64 CSafeFileDevice::writeData(const char* data, qint64 size)
{
    if (m_failure)
        return -1;
    try {
        m_file.Write(data, static_cast<size_t>(size));
    } catch (const CFileWriteException& e) {
        m_failure = e;
        setErrorString(e.ErrorMessage());
        return -1;
    }
    return size;
}

#include "File.h"

#include "BusErrorGuard.h"
#include "FileName.h"
#include "Translation.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace {

CFileException::Cause CauseOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
        return CFileException::accessDenied;
    default:
        return CFileException::generic;
    }
}

/// The system's words for an error number: in the language of the program's locale, or in
/// English whatever that is.
QString SystemErrorText(int error, bool english)
{
    if (english) {
        static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (c)
            return QString::fromLocal8Bit(::strerror_l(error, c));
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

CFileException::CFileException(Cause cause, int osError, const QString& fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
    m_what = ErrorMessage().toStdString();
}

QString CFileException::ErrorMessage() const { return Message(false); }

QString CFileException::EnglishMessage() const { return Message(true); }

QString CFileException::Message(bool english) const
{
    const auto text = [english](const char* source) {
        return english ? QString::fromUtf8(source) : Translate("CFileException", source);
    };
    QString cause;
    if (m_cause == notAFile)
        cause = text(QT_TRANSLATE_NOOP("CFileException", "not a regular file"));
    else if (m_cause == symbolicLink)
        cause = text(QT_TRANSLATE_NOOP("CFileException", "a symbolic link, which is not replaced"));
    else if (m_cause == inputFile)
        cause = text(QT_TRANSLATE_NOOP("CFileException", "the input file, which is not replaced"));
    else if (m_lOsError != 0)
        cause = SystemErrorText(m_lOsError, english);
    else
        cause = text(QT_TRANSLATE_NOOP("CFileException", "unknown error"));
    if (m_strFileName.isEmpty())
        return cause;
    //: A file's name (%1) and what went wrong with it (%2).
    return text(QT_TRANSLATE_NOOP("CFileException", "%1: %2")).arg(DisplayFileName(m_strFileName), cause);
}

const char* CFileException::what() const noexcept { return m_what.c_str(); }

CFile::CFile() = default;

CFile::~CFile() { Close(); }

bool CFile::Open(const QString& fileName, unsigned openFlags, CFileException* pError)
{
    Close();
    if (openFlags != modeRead) {
        if (pError)
            *pError = CFileException(CFileException::generic, EINVAL, fileName);
        return false;
    }
    // O_NONBLOCK keeps a FIFO from blocking the open; it means nothing for a regular file.
    const QByteArray path = EncodeFileName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (pError)
            *pError = CFileException(CauseOf(error), error, fileName);
        return false;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : (st.st_mode == 0 ? errno : 0);
        ::close(fd);
        if (pError)
            *pError = CFileException(error ? CauseOf(error) : CFileException::notAFile, error, fileName);
        return false;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    Adopt(fd, fileName);
    return true;
}

bool CFile::OpenDuplicate(const CFile& other, CFileException* pError)
{
    Close();
    // Every read names its offset (pread), so the two handles never move each other.
    const int fd = other.m_fd < 0 ? -1 : ::fcntl(other.m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        const int error = other.m_fd < 0 ? EBADF : errno;
        if (pError)
            *pError = CFileException(CauseOf(error), error, other.m_strFileName);
        return false;
    }
    Adopt(fd, other.m_strFileName);
    return true;
}

void CFile::Adopt(int fd, const QString& fileName)
{
    ForgetMap();
    m_bMapGivenUp = false;
    m_nRandomBatches = 0;
    m_nMappedEnd = 0;
    m_fd = fd;
    m_strFileName = fileName;
    m_position = 0;
    m_bufferStart = 0;
    m_bufferLength = 0;
    m_refillSize = kBufferSize;
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

void CFile::Close()
{
    ForgetMap();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_position = 0;
    m_bufferStart = 0;
    m_bufferLength = 0;
}

uint64_t CFile::GetLength() const
{
    // The end as a seek finds it: the same length that fstat gives, at half its cost, which
    // counts for readers that ask after every page. Every read names its offset (pread), so
    // the descriptor's own position, which the seek moves, is never used.
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end < 0)
        ThrowOsError(CFileException::generic, errno);
    return static_cast<uint64_t>(end);
}

CFileStatus CFile::GetStatus() const
{
    struct stat st { };
    if (::fstat(m_fd, &st) != 0)
        ThrowOsError(CFileException::generic, errno);
    return CFileStatus{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
        static_cast<uint64_t>(st.st_size),
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

uint64_t CFile::Seek(uint64_t offset, SeekPosition)
{
    if (m_fd < 0)
        ThrowOsError(CFileException::badSeek, EBADF);
    if (offset > static_cast<uint64_t>(INT64_MAX))
        ThrowOsError(CFileException::badSeek, EINVAL);
    // The buffer stays valid: it is keyed by file offset, not by position. A jump past it
    // over as many bytes as a direct read takes means large blocks are being passed over:
    // refill only a little, the next jump is near. A shorter jump passes over bytes that would
    // have come through the buffer anyway, and the next refill stays whole.
    if (offset > m_bufferStart + m_bufferLength + kDirectRead)
        m_refillSize = kRefillAfterJump;
    m_position = offset;
    return m_position;
}

bool CFile::SeekForRead(uint64_t offset, size_t count)
{
    // Through the map, the buffer is passed by; should a copy fail, the file is read afresh.
    const bool heldOrNext = !m_bReadsThroughMap && m_bufferLength > 0 && offset >= m_bufferStart &&
        offset <= m_bufferStart + m_bufferLength;
    Seek(offset, begin);
    if (heldOrNext)
        return false;
    DiscardBuffer();
    m_refillSize = std::clamp<size_t>(count, 1, kBufferSize);
    return true;
}

unsigned CFile::ReadBeyondBuffer(void* buffer, unsigned count)
{
    if (count == 0)
        return 0;
    if (m_fd < 0)
        ThrowOsError(CFileException::readError, EBADF);

    char* out = static_cast<char*>(buffer);
    size_t done = 0;

    if (m_bReadsThroughMap && m_map.Holds(m_position, count)) {
        if (m_map.Copy(m_position, out, count)) {
            m_position += count;
            m_nMappedEnd = std::max(m_nMappedEnd, m_position);
            return count;
        }
        // The file has been cut shorter under the map and no longer reaches these bytes; it
        // tells where it ends now.
        ForgetMap();
    }

    // Bytes that the buffer already holds.
    if (m_position >= m_bufferStart && m_position < m_bufferStart + m_bufferLength) {
        const size_t offset = static_cast<size_t>(m_position - m_bufferStart);
        const size_t n = std::min<size_t>(count, m_bufferLength - offset);
        std::memcpy(out, m_buffer.get() + offset, n);
        done = n;
        m_position += n;
    }
    if (done == count)
        return count;

    const size_t rest = count - done;
    if (rest >= kDirectRead) {
        const size_t n = ReadDirect(out + done, rest);
        m_position += n;
        m_refillSize = kRefillAfterDirectRead;
        return static_cast<unsigned>(done + n);
    }

    m_bufferStart = m_position;
    m_bufferLength = 0;
    m_bufferLength = ReadAt(m_bufferStart, m_buffer.get(), std::max(m_refillSize, rest));
    m_bufferFetchedAt = std::chrono::steady_clock::now();
    m_refillSize = kBufferSize;
    const size_t n = std::min(rest, m_bufferLength);
    std::memcpy(out + done, m_buffer.get(), n);
    m_position += n;
    return static_cast<unsigned>(done + n);
}

bool CFile::ReadAheadOlderThan(std::chrono::steady_clock::duration age) const
{
    // Copies out of a map take the file as it is, but past a new end they read as zeros.
    if (m_bReadsThroughMap)
        return true;
    const bool buffered = m_position >= m_bufferStart && m_position - m_bufferStart < m_bufferLength;
    return buffered && std::chrono::steady_clock::now() - m_bufferFetchedAt > age;
}

bool CFile::MapForRandomReads(uint64_t length)
{
    // A file read in one batch, as a data set of many files that reopens them in turn reads
    // them, is never mapped: the map would cost more than it saves.
    if (m_fd < 0 || m_bMapGivenUp)
        return false;
    if (m_nRandomBatches < 2)
        ++m_nRandomBatches;
    if (m_nRandomBatches < 2)
        return false;
    if (!m_map.IsMapped() && !m_map.Map(m_fd, length)) {
        m_bMapGivenUp = true;
        return false;
    }
    KeepBusErrorHandler();
    m_bReadsThroughMap = true;
    return true;
}

bool CFile::MappedReadsStillInFile()
{
    const uint64_t end = std::exchange(m_nMappedEnd, 0);
    return end == 0 || GetLength() >= end;
}

void CFile::ForgetMap()
{
    if (m_map.IsMapped())
        m_bMapGivenUp = true;
    m_map.Unmap();
    m_bReadsThroughMap = false;
}

size_t CFile::ReadDirect(char* out, size_t count)
{
    // One system call fills the caller's block and, behind it, the buffer with the bytes that
    // follow: the fields before the next large read then cost no call of their own.
    iovec parts[2] = {{out, count}, {m_buffer.get(), kRefillAfterDirectRead}};
    ssize_t n;
    do
        n = ::preadv(m_fd, parts, 2, static_cast<off_t>(m_position));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        ThrowOsError(CFileException::readError, errno);
    const auto got = static_cast<size_t>(n);
    if (got > count) {
        m_bufferStart = m_position + count;
        m_bufferLength = got - count;
        m_bufferFetchedAt = std::chrono::steady_clock::now();
        return count;
    }
    m_bufferLength = 0;
    // A short read: the end of the file, or a call cut short; ask again for what is missing.
    return got == 0 ? 0 : got + ReadAt(m_position + got, out + got, count - got);
}

size_t CFile::ReadAt(uint64_t offset, char* out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(CFileException::readError, errno);
        }
        if (n == 0)
            break; // end of file
        done += static_cast<size_t>(n);
    }
    return done;
}

void CFile::ThrowOsError(CFileException::Cause cause, int error) const
{
    throw CFileException(cause, error, m_strFileName);
}

#pragma once
// How failures travel, in the whole program:
// - The operating system failing us (a read, a seek, a length, a write, a close) throws
//   CFileException with the path and the cause; a failed allocation throws std::bad_alloc.
//   Opening is the one exception: CFile::Open returns false and fills in a CFileException.
// - Damage found in a file is not a failure: the reader records it in its problems list
//   (CTcsProblem: record, offset, what) and reads on as far as it can.
// - Only the tops catch: the window's command handlers (AfxCallHandler, and AfxCallPaintHandler
//   while painting), tcstool's main and its command handlers, tcstool's one per-file runner
//   (CDataSet::Run, which turns a file's failure to be read into that file's result line), and
//   the Python module where a call returns to the interpreter (SetPythonError, the one
//   translation into Python's exceptions). The PDF page recorder, which Qt's painter calls and
//   which cannot let an exception through it, hands what it meets on as a std::exception_ptr.
// - A thread does not catch for itself: what it throws is taken as a std::exception_ptr where the
//   thread ends and handed to the thread that waits for it or shows it (the passes beside the
//   window give it to the window's thread, which reports it; tcstool's workers give it to the
//   thread that writes their results, which rethrows it).
// - Nothing else catches, and a failure is never signalled another way (an empty string meaning
//   success, an empty optional or null result standing for an exception).
//
// A read-only file with the operations the page reader relies on: open, length, position,
// absolute seek, read and close. Reads go through a buffer of our own, so that reading one small
// field per call costs a copy and not a system call; large reads go straight to the caller.
// Batches of records picked at random may be copied out of a map of the file instead (FileMap.h).

#include "FileMap.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

/// Raised when the operating system reports an error on an open file, and filled in by
/// CFile::Open when an open fails.
class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        generic,
        fileNotFound,
        accessDenied,
        notAFile,
        badSeek,
        readError,
        symbolicLink, // a symbolic link where a file is to be written; refused
        inputFile, // the file to be written is a file being read; refused
    };

    CFileException() = default;
    CFileException(Cause cause, int osError, const QString& fileName);

    /// The cause in words, after the file's name as DisplayFileName shows it, for messages: in
    /// the user's language.
    QString ErrorMessage() const;
    /// The same in English, the form that JSON output keeps whatever the user's language.
    QString EnglishMessage() const;
    const char* what() const noexcept override;

    Cause m_cause = none;
    int m_lOsError = 0;
    QString m_strFileName;

private:
    QString Message(bool english) const;

    std::string m_what;
};

/// What the system says of an open file: which file it is (device and inode), its length and
/// when it was last written.
struct CFileStatus {
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    uint64_t nSize = 0;
    int64_t nModifiedNs = 0; ///< nanoseconds since the epoch
    /// The same file, whatever has been written to it since.
    bool SameFileAs(const CFileStatus& other) const
    {
        return nDevice == other.nDevice && nInode == other.nInode;
    }
};

class CFile {
public:
    /// Open flags. modeRead: read access to an existing regular file.
    enum OpenFlags : unsigned { modeRead = 0 };
    enum SeekPosition : unsigned { begin = 0 };

    CFile();
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    /// Opens the file; false on failure, with the cause in *pError when given. Only regular
    /// files open: a directory, a pipe or a device is refused rather than read or waited on.
    bool Open(const QString& fileName, unsigned openFlags, CFileException* pError = nullptr);
    /// Opens a handle of its own to the file that `other` has open: the same file even when
    /// its name has come to name another one since. Its position starts at 0. False when other
    /// has no file open or the system refuses, with the cause in *pError when given.
    bool OpenDuplicate(const CFile& other, CFileException* pError = nullptr);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    /// The system's descriptor of the open file (-1 when closed), for reads that go around the
    /// buffer (a copy from one file to another inside the kernel).
    int Handle() const { return m_fd; }

    /// The file's length in bytes now (it is asked of the system each time).
    uint64_t GetLength() const;
    /// The open file's identity, length and time of last writing now.
    CFileStatus GetStatus() const;
    uint64_t GetPosition() const { return m_position; }
    /// Sets the position to an absolute offset; a position past the end is allowed, reads
    /// there return nothing.
    uint64_t Seek(uint64_t offset, SeekPosition from);
    /// Seeks to offset for a read of about count bytes that may stand on its own, such as one
    /// record picked at random. When the buffer holds the offset, or ends just there (reading
    /// goes on from where it stopped), it seeks as Seek does and the read-ahead serves. Anywhere
    /// else the next read takes those bytes, and no more, from the file as it is now in one call,
    /// where reading on would read a whole buffer ahead; that read comes up short on a file that
    /// has become shorter. True in that case: the bytes will be fresh from the file.
    bool SeekForRead(uint64_t offset, size_t count);

    /// Reads up to count bytes at the position and advances it by the number read, which is
    /// returned. At the end of the file fewer bytes (or none) are read and the rest of the
    /// buffer is left as it was. An operating-system error raises CFileException.
    unsigned Read(void* buffer, unsigned count)
    {
        // Inline for the common case, a field that the buffer holds whole: a record's head is
        // a handful of such reads, and a pass over the heads alone is made of little else.
        const uint64_t at = m_position - m_bufferStart;
        if (m_position >= m_bufferStart && at < m_bufferLength && count <= m_bufferLength - at &&
            !m_bReadsThroughMap && count > 0) {
            std::memcpy(buffer, m_buffer.get() + at, count);
            m_position += count;
            return count;
        }
        return ReadBeyondBuffer(buffer, count);
    }

    QString GetFilePath() const { return m_strFileName; }

    /// The next `count` bytes from the position when the bytes read ahead hold them all (not
    /// through a map), for a caller that takes fields out of them and then seeks past them;
    /// null otherwise. Valid until the next read or seek.
    const unsigned char* Held(size_t count) const
    {
        const uint64_t at = m_position - m_bufferStart;
        if (m_bReadsThroughMap || m_position < m_bufferStart || at >= m_bufferLength ||
            count > m_bufferLength - at)
            return nullptr;
        return reinterpret_cast<const unsigned char*>(m_buffer.get()) + at;
    }

    /// Forgets the bytes read ahead: the next read comes from the file as it is now, for a
    /// file that is being changed on the disk.
    void DiscardBuffer() { m_bufferLength = 0; }
    /// True when the next read takes bytes that were read ahead from the file more than `age`
    /// ago (or copies them out of a map, which shows a file cut shorter as zeros): bytes that
    /// may no longer be in the file. False when it reads from the file itself, which tells
    /// where the file now ends.
    bool ReadAheadOlderThan(std::chrono::steady_clock::duration age) const;

    /// For a batch of records picked at random, from the second batch on: the reads that follow
    /// copy their bytes out of a map of the file's first `length` bytes (mapped at the first such
    /// call; a file grown since is read as it was), until ReadWithoutMap, and SeekForRead always
    /// starts afresh. Puts the bus error handler in front again when something has replaced it
    /// (BusErrorGuard.h). A copy from a page that the file no longer reaches is read from the
    /// file instead, and the map is given up. True when reads go through the map now.
    bool MapForRandomReads(uint64_t length);
    /// After a batch read through the map: true when every byte copied out of it since the last
    /// call lies inside the file as it is now (its length is asked once, when anything was
    /// copied). False when the file has been cut shorter inside them: through the map, a page
    /// cut short reads as zeros after the new end, so those bytes must be read from the file.
    bool MappedReadsStillInFile();
    /// Back to reading through the buffer and the system, for records on their own; the map stays
    /// for the next batch.
    void ReadWithoutMap() { m_bReadsThroughMap = false; }
    /// Unmaps the file, for good: reads no longer go through a map.
    void ForgetMap();
    bool ReadsThroughMap() const { return m_bReadsThroughMap; }

private:
    /// Takes the open descriptor over, reading from its start with an empty buffer.
    void Adopt(int fd, const QString& fileName);
    /// Read for bytes that the buffer does not hold whole: through the map, the system, or both.
    unsigned ReadBeyondBuffer(void* buffer, unsigned count);
    size_t ReadAt(uint64_t offset, char* out, size_t count);
    size_t ReadDirect(char* out, size_t count);
    [[noreturn]] void ThrowOsError(CFileException::Cause cause, int error) const;

    // Reads of at least kDirectRead bytes bypass the buffer. After such a read, or a seek past
    // the buffer, the next refill is small: it serves the few fields before the next large
    // read or jump, so large blocks are copied once, not twice, and skipped ones not at all.
    // After a jump that small refill is a record's head at most (words, 20 lines, the label
    // length, 25 units and the sizes take 222 bytes): a pass that passes over large pixel
    // blocks copies little more than the heads it reads.
    static constexpr size_t kBufferSize = 256 * 1024;
    static constexpr size_t kDirectRead = 16 * 1024;
    static constexpr size_t kRefillAfterDirectRead = 4 * 1024;
    static constexpr size_t kRefillAfterJump = 256;

    int m_fd = -1;
    QString m_strFileName;
    uint64_t m_position = 0;
    // The buffer holds the file's bytes [m_bufferStart, m_bufferStart + m_bufferLength).
    std::unique_ptr<char[]> m_buffer;
    uint64_t m_bufferStart = 0;
    size_t m_bufferLength = 0;
    std::chrono::steady_clock::time_point m_bufferFetchedAt; // when those bytes were read
    size_t m_refillSize = kBufferSize;

    CFileMap m_map;
    bool m_bReadsThroughMap = false;
    bool m_bMapGivenUp = false; // refused by the system, or the file was cut under it
    unsigned m_nRandomBatches = 0; // calls of MapForRandomReads, up to 2
    uint64_t m_nMappedEnd = 0; // the end of the bytes copied out of the map since the last check
};

#pragma once
// Appending whole records to a file that is kept and added to (a log of changes), the one way a
// file is appended to, beside CSafeFile, the one way a file is written new (SafeWrite.h).
//
// Each append goes to the file in one write under an exclusive lock on the file, and to the
// disk before it returns: a crash loses at most the record being appended, and processes that
// append to the same file at once take turns. As with CSafeFile, a symbolic link at the name, or
// anything there but a regular file (a folder, a FIFO, a device), is refused, never written
// through. Failures throw CFileWriteException with the name and the cause. Needs no QApplication.

#include "SafeWrite.h"

#include <QByteArray>
#include <QString>

#include <functional>

class CSafeAppend {
public:
    /// What is to be done with an unfinished end of the file, the bytes after its last newline
    /// (a record cut off by a crash, or a last line written by hand without its newline).
    enum class Tail {
        Keep, ///< a whole record: it gets its newline
        Remove, ///< never a whole record: taken away
    };
    using TailCheck = std::function<Tail(const QByteArray& tail)>;

    /// Opens the file for appending, made (mode 0644 less the umask) when missing.
    explicit CSafeAppend(const QString& path);
    ~CSafeAppend();
    CSafeAppend(const CSafeAppend&) = delete;
    CSafeAppend& operator=(const CSafeAppend&) = delete;

    /// Appends `bytes` (whole lines, each ending with a newline). When the file does not end
    /// with a newline, `tail` first judges its unfinished end; a tail longer than `maxTail` bytes
    /// is removed without being looked at.
    void AppendLines(const QByteArray& bytes, const TailCheck& tail, qsizetype maxTail);

    const QString& Path() const { return m_path; }

private:
    [[noreturn]] void Fail(int error) const;
    /// Ends the file on a newline, as `tail` judges; with the lock held.
    void MendTail(const TailCheck& tail, qsizetype maxTail);

    QString m_path;
    int m_fd = -1;
};

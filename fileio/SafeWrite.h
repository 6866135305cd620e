#pragma once
// Writing a file whole or not at all. Every file our tools write goes through CSafeFile.
//
// The bytes go to a file created new in the target's folder: one without a name (O_TMPFILE),
// linked in under the target's name once it is whole; or, when a file is replaced or the file
// system cannot make unnamed files, a temporary file (".NAME.XXXXXX.part", opened with O_CREAT |
// O_EXCL | O_NOFOLLOW, so nothing planted at that name is ever written through) renamed over the
// target. Every write and the close are checked (an unnamed file is closed right after it is
// linked in, and unlinked again if the close fails), and so is the flush to the disk that comes
// first when an existing file is replaced. Any failure, and a CSafeFile destroyed before Commit,
// removes the temporary file: the target then holds what it held before, and no name but the
// temporary one ever holds a part of the file.
//
// The target is refused, before anything is written and again just before the rename, when
//  - it exists and is not a regular file (a directory, a FIFO, a device): renaming over it would
//    replace the node, and writing into it would never give a whole file;
//  - it is a symbolic link: the rename would replace the link, not the file it points at, and a
//    write through it could reach any file; the caller names the real file instead;
//  - it is one of the caller's input files (the same device and inode), which would be lost.
//
// A file may be named within a folder opened once (CWriteFolder): every step then works on that
// folder, so the folder being renamed, or swapped for a link, while the file is written never
// sends the file elsewhere.
//
// Every failure throws CFileWriteException with the target's name and the cause. Needs no
// QApplication. One CSafeFile is used by one thread at a time; different ones run in parallel.

#include "File.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

/// A file that could not be written (or was refused as a target): its name and the cause.
class CFileWriteException : public CFileException {
public:
    using CFileException::CFileException;
};

/// Files looked up once (device and inode) so that many CSafeFile can refuse them as targets
/// without looking them up again; a name that does not exist is passed over.
class CFileIdentities {
public:
    CFileIdentities() = default;
    explicit CFileIdentities(const QStringList& files);
    /// Those of `base` and of the files `more`: the ones of `base` are shared, not looked up again.
    CFileIdentities(const CFileIdentities& base, const QStringList& more);
    /// True when the file described by `st` is one of them.
    bool Contains(const struct stat& st) const;

private:
    struct Identity {
        dev_t device;
        ino_t inode;
    };
    static std::shared_ptr<const std::vector<Identity>> LookUp(const QStringList& files);
    // Shared by the copies that the files written from the same inputs keep: many parts over many
    // inputs cost the parts plus the inputs.
    std::vector<std::shared_ptr<const std::vector<Identity>>> m_lists;
};

/// A folder opened once, that files are written into by name (CSafeFile). Needs no QApplication;
/// may be shared by threads that write into it.
class CWriteFolder {
public:
    /// The folder as named; a link named here is followed, as the user chose it.
    explicit CWriteFolder(const QString& path);
    /// The folder `name` in `parent`; a link at that name is refused, as is anything that is no
    /// folder (ENOTDIR, both).
    CWriteFolder(const CWriteFolder& parent, const QString& name);
    ~CWriteFolder();
    CWriteFolder(const CWriteFolder&) = delete;
    CWriteFolder& operator=(const CWriteFolder&) = delete;

    int Fd() const { return m_fd; }
    /// The folder's name, for messages.
    const QString& Path() const { return m_path; }
    /// path/name, for messages.
    QString PathOf(const QString& name) const;

private:
    QString m_path;
    int m_fd = -1;
};

class CSafeFile {
public:
    /// Checks the target and creates the temporary file beside it. inputs: the files the caller
    /// reads, which the target may not be; a name that does not exist is passed over.
    explicit CSafeFile(const QString& target, const QStringList& inputs = {});
    /// The same with the inputs looked up already, for a caller that writes many files.
    CSafeFile(const QString& target, const CFileIdentities& inputs);
    /// The file `name` (no slash) in a folder opened before, which must stay open until the
    /// CSafeFile is gone.
    CSafeFile(const CWriteFolder& folder, const QString& name, const CFileIdentities& inputs);
    ~CSafeFile();
    CSafeFile(const CSafeFile&) = delete;
    CSafeFile& operator=(const CSafeFile&) = delete;

    /// Appends bytes. They are buffered; a failure may therefore surface at a later Write or at
    /// Commit. After a failure the temporary file is gone and every later call throws.
    void Write(const char* data, size_t size);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), static_cast<size_t>(bytes.size())); }
    /// Appends `length` bytes of the open file `sourceFd` from `offset` on, copied inside the
    /// kernel where the file system can (copy_file_range), so a long run of bytes costs no pass
    /// through our memory. Throws CFileWriteException when the source ends before `length` bytes
    /// or cannot be read; the source's own position is not used or moved.
    void CopyFrom(int sourceFd, uint64_t offset, uint64_t length);
    /// Writes what is buffered, flushes it to the disk when it replaces a file, closes and
    /// renames over the target.
    void Commit();
    /// Removes the temporary file; the target is left as it was. Nothing after it succeeds.
    void Abandon() noexcept;

    /// Commits several files together, all or none (tcstool split's parts): every file is written
    /// out, flushed to the disk when it replaces one, and closed before any is put in place; then
    /// each is put in place, what it replaces kept aside, and only when every one is in place is
    /// what they replaced removed. A failure on the way puts back what stood at each name (the
    /// file replaced, or nothing), abandons every file and throws CFileWriteException. The
    /// signals that end the program wait while the files are put in place.
    static void CommitTogether(const std::vector<CSafeFile*>& files);

    /// Writes `bytes` as the whole of the file `name` (no slash) in `folder`, for a caller that
    /// writes many files into a folder it has made or emptied, where the names are expected to
    /// be new (tcstool export): the bytes go to an unnamed file with one call, which is linked
    /// in under the name without a look at it first, since linking in never replaces anything
    /// and never follows a link. Only when the name is taken by then is it looked at, and then
    /// refused or replaced as by a CSafeFile; also a folder that cannot hold unnamed files gets
    /// one. Whole or not at all as a CSafeFile; throws CFileWriteException.
    static void WriteNewFile(const CWriteFolder& folder, const QString& name, std::string_view bytes,
        const CFileIdentities& inputs);

    const QString& Target() const { return m_target; }

    /// True for a name CSafeFile gives its temporary files (".NAME.XXXXXX.part"); *finalName
    /// then receives NAME. A NAME too long for the temporary name to fit the system's limit on
    /// names is shortened in it, so *finalName is then the start of the target's name.
    static bool IsTemporaryName(const QByteArray& name, QByteArray* finalName = nullptr);

    /// Removes the named temporary file of every CSafeFile that holds one now, for a handler of
    /// a signal that ends the program (an unnamed file goes with the program by itself). Makes
    /// only async-signal-safe calls; the files are left as they are for the objects.
    static void RemoveTemporaryFilesNow() noexcept;

private:
    /// How a file of CommitTogether stands once put in place.
    enum class Placed {
        No, ///< not in place
        New, ///< at its name, where nothing stood
        Exchanged, ///< at its name; the file it replaced now at m_nativeTemporary
        Aside, ///< at its name; the file it replaced linked at m_nativeAside
    };
    /// CommitTogether's first step: the file whole on its way, only to be put in place.
    void Prepare();
    /// Puts a prepared file in place, what it replaces kept aside.
    void PutInPlace();
    /// The name holds again what it held before PutInPlace.
    void PutBack() noexcept;
    /// Removes what PutInPlace kept aside: the file is committed.
    void Settle() noexcept;

    void Open();
    /// ".NAME.XXXXXX.part" beside the target, with a new random part each time; NAME is cut
    /// short when the whole would be longer than a name may be.
    QByteArray TemporaryName() const;
    void OpenNamedTemporary();
    /// Links the unnamed file in as `name`; 0 or the cause.
    int LinkUnnamed(const QByteArray& name) const;
    /// Gives the unnamed file a temporary name, for a rename over the target.
    void NameUnnamed();
    static bool CanLinkUnnamedFiles();
    /// Throws when the target may not be written; true when it exists (and will be replaced),
    /// its details then in *existing.
    bool CheckTarget(struct stat* existing = nullptr) const;
    /// The write buffer, made at the first call.
    char* Buffer();
    /// Writes out what the buffer holds and empties it.
    void WriteBuffered();
    void WriteOut(const char* data, size_t size);
    [[noreturn]] void Fail(int error);

    QString m_target;
    // The names are relative to m_folderFd: the target's whole name with the current folder, its
    // own name within an opened folder.
    int m_folderFd;
    QByteArray m_nativeTarget;
    QByteArray m_nativeTemporary;
    int m_pendingSlot = -1; // where m_nativeTemporary is listed for RemoveTemporaryFilesNow
    CFileIdentities m_inputs;
    int m_fd = -1;
    bool m_done = false;
    std::unique_ptr<char[]> m_buffer;
    size_t m_buffered = 0; // bytes waiting in m_buffer
    Placed m_placed = Placed::No;
    QByteArray m_nativeAside; // Placed::Aside: where the file replaced waits
};

/// Writes bytes as the whole of target, through a CSafeFile.
void WriteWholeFile(const QString& target, const QByteArray& bytes, const QStringList& inputs = {});

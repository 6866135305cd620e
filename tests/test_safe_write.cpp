// Writing a file whole or not at all: the temporary file beside the target, the rename, the
// targets that are refused and a write that fails.
#include "SafeWrite.h"

#include "support/FolderState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

void Put(const std::string& path, const QByteArray& bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    ::fchmod(fd, mode);
    ::close(fd);
}

QByteArray Folder(const ScratchDir& dir) { return QByteArray::fromStdString(dir.Path("")); }

TEST(SafeWrite, TheTargetIsReplacedOnlyWhenTheFileIsWhole)
{
    ScratchDir dir;
    Put(dir.Path("out.png"), "old", 0640);
    const FolderState before = StateOf(Folder(dir));

    // Abandoned: the temporary file is gone, the old file untouched.
    {
        CSafeFile file(dir.QPath("out.png"));
        file.Write("half");
    }
    EXPECT_EQ(StateOf(Folder(dir)), before);

    CSafeFile file(dir.QPath("out.png"));
    file.Write(QByteArray(300000, 'n')); // more than is gathered before a write
    // While it is written, the new bytes are under a temporary name of our own, beside the target.
    FolderState during = StateOf(Folder(dir));
    ASSERT_EQ(during.size(), 2u) << NamesOf(during);
    during.erase("out.png");
    QByteArray finalName;
    EXPECT_TRUE(CSafeFile::IsTemporaryName(during.begin()->first, &finalName)) << NamesOf(during);
    EXPECT_EQ(finalName, "out.png");
    EXPECT_EQ(ReadBytes(dir.Path("out.png").c_str()), "old");

    file.Write("!");
    file.Commit();
    EXPECT_EQ(StateOf(Folder(dir)),
        (FolderState{{"out.png", "file 640 " + QByteArray(300000, 'n') + '!'}})); // permissions kept
}

// Pieces small and large, around the size that is gathered before a write, and runs copied from
// other files (one on this file system, one in memory, copied through the buffer) arrive in order.
TEST(SafeWrite, PiecesOfEverySizeAndCopiedRunsArriveInOrder)
{
    ScratchDir dir;
    QByteArray source(700000, '\0');
    for (qsizetype k = 0; k < source.size(); ++k)
        source[k] = char(k * 7 + k / 251);
    Put(dir.Path("source"), source);
    const int onDisk = ::open(dir.Path("source").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(onDisk, 0);
    const int inMemory = ::memfd_create("source", MFD_CLOEXEC);
    ASSERT_GE(inMemory, 0);
    ASSERT_EQ(::write(inMemory, source.constData(), size_t(source.size())), source.size());

    constexpr qsizetype kGathered = 256 * 1024;
    QByteArray expected;
    CSafeFile file(dir.QPath("out"));
    const auto write = [&](const QByteArray& piece) {
        file.Write(piece);
        expected += piece;
    };
    const auto copy = [&](int fd, qsizetype offset, qsizetype length) {
        file.CopyFrom(fd, uint64_t(offset), uint64_t(length));
        expected += source.mid(offset, length);
    };
    for (int k = 0; k < 10000; ++k)
        write(source.mid(k % 1000, 37));
    write(source.left(kGathered));
    write(source.mid(5, kGathered - 1));
    write("");
    write(source.mid(1, kGathered + 1));
    copy(inMemory, 3, 600000);
    write("x");
    copy(onDisk, 11, 650000);
    copy(inMemory, 0, 0);
    for (int k = 0; k < 20; ++k)
        write(source.mid(k, 30000));
    copy(inMemory, 99, kGathered);
    write("end");
    file.Commit();
    ::close(onDisk);
    ::close(inMemory);
    EXPECT_TRUE(ReadBytes(dir.Path("out").c_str()) == expected); // not printed: megabytes
}

// Raises the file size limit of this process for its scope; a write past it fails with EFBIG
// (SIGXFSZ is ignored, as it would otherwise end the process).
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST(SafeWrite, AFailedWriteKeepsTheOldFileAndNamesTheCause)
{
    ScratchDir dir;
    Put(dir.Path("data.jsonl"), "old");
    const FolderState before = StateOf(Folder(dir));
    const QString target = dir.QPath("data.jsonl");
    try {
        const CFileSizeLimit limit(1000);
        CSafeFile file(target);
        file.Write(QByteArray(5000, 'x'));
        file.Commit();
        FAIL() << "a write past the limit was reported as done";
    } catch (const CFileWriteException& e) {
        EXPECT_EQ(e.m_lOsError, EFBIG);
        EXPECT_EQ(e.ErrorMessage(), target + QStringLiteral(": File too large"));
    }
    EXPECT_EQ(StateOf(Folder(dir)), before);
}

TEST(SafeWrite, TargetsThatAreRefused)
{
    ScratchDir dir;
    Put(dir.Path("input.tcs"), "the data being read");
    Put(dir.Path("elsewhere"), "keep");
    ASSERT_EQ(::link(dir.Path("input.tcs").c_str(), dir.Path("hard-link.png").c_str()), 0);
    ASSERT_EQ(::symlink("elsewhere", dir.Path("link.png").c_str()), 0);
    ASSERT_EQ(::symlink("missing", dir.Path("dangling.png").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.Path("fifo.png").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.Path("folder.png").c_str(), 0755), 0);
    const FolderState before = StateOf(Folder(dir));

    const struct {
        const char* name;
        CFileException::Cause cause;
        int error;
    } cases[] = {
        {"input.tcs", CFileException::inputFile, 0},
        {"hard-link.png", CFileException::inputFile, 0},
        {"link.png", CFileException::symbolicLink, 0},
        {"dangling.png", CFileException::symbolicLink, 0},
        {"fifo.png", CFileException::notAFile, 0},
        {"folder.png", CFileException::generic, EISDIR},
        {"no-such-folder/out.png", CFileException::generic, ENOENT},
    };
    for (const auto& c : cases) {
        try {
            WriteWholeFile(dir.QPath(c.name), "new", {dir.QPath("input.tcs")});
            ADD_FAILURE() << c.name << " was written";
        } catch (const CFileWriteException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
            EXPECT_EQ(e.m_lOsError, c.error) << c.name;
            EXPECT_EQ(e.m_strFileName, dir.QPath(c.name));
        }
        EXPECT_EQ(StateOf(Folder(dir)), before) << c.name;
    }
}

// A name as long as a name may be (255 bytes, several characters of them Chinese) is written,
// replaced and replaced again: the temporary file's name is cut to fit.
TEST(SafeWrite, ANameOfTheLongestLengthCanBeReplaced)
{
    ScratchDir dir;
    for (const qsizetype length : {243, 250, 255}) {
        QByteArray name = QByteArray("\xE4\xB8\xAD\xE6\x96\x87").repeated(20); // 中文, 120 bytes
        name += QByteArray(length - name.size() - 4, 'n') + ".png";
        ASSERT_EQ(name.size(), length);
        const QString target = dir.QPath(name.toStdString());
        for (const char* bytes : {"first", "second", "third"}) {
            WriteWholeFile(target, bytes);
            EXPECT_EQ(ReadBytes(QByteArray::fromStdString(dir.Path(name.toStdString()))), bytes) << length;
        }
        EXPECT_EQ(StateOf(Folder(dir)).size(), 1u) << NamesOf(StateOf(Folder(dir)));
        ::unlink(dir.Path(name.toStdString()).c_str());
    }
}

// Written into a folder opened before: a folder swapped for a link meanwhile moves nothing.
TEST(SafeWrite, IntoAnOpenedFolderThatIsSwappedForALink)
{
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.Path("out").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.Path("elsewhere").c_str(), 0755), 0);
    const CWriteFolder root(dir.QPath(""));
    const CWriteFolder out(root, QStringLiteral("out"));
    EXPECT_EQ(out.PathOf(QStringLiteral("a.png")), dir.QPath("out/a.png"));
    ASSERT_EQ(::rename(dir.Path("out").c_str(), dir.Path("moved").c_str()), 0);
    ASSERT_EQ(::symlink("elsewhere", dir.Path("out").c_str()), 0);
    for (const char* name : {"a.png", "b.png"}) {
        CSafeFile file(out, QString::fromLatin1(name), CFileIdentities());
        file.Write("new");
        file.Commit();
    }
    WriteWholeFile(dir.QPath("moved/b.png"), "old"); // and one replaced
    {
        CSafeFile file(out, QStringLiteral("b.png"), CFileIdentities());
        file.Write("newer");
        file.Commit();
    }
    EXPECT_EQ(NamesOf(StateOf(Folder(dir) + "elsewhere")), "");
    EXPECT_EQ(NamesOf(StateOf(Folder(dir) + "moved")), "a.png b.png ");
    EXPECT_EQ(ReadBytes(Folder(dir) + "moved/b.png"), "newer");
    // A link where a folder is opened by name within another is refused.
    try {
        const CWriteFolder link(root, QStringLiteral("out"));
        ADD_FAILURE() << "a link was opened as a folder";
    } catch (const CFileWriteException& e) {
        EXPECT_EQ(e.m_lOsError, ENOTDIR);
    }
}

// A new file has no name of its own until it is whole, and what is put at its name meanwhile is
// treated as at the start: a file is replaced, a link is refused and never written through.
TEST(SafeWrite, ANewFileTakesItsNameOnlyWhenWhole)
{
    ScratchDir dir;
    Put(dir.Path("elsewhere"), "keep");
    const FolderState empty = StateOf(Folder(dir));
    {
        CSafeFile file(dir.QPath("new.png"));
        file.Write(QByteArray(100000, 'n'));
        FolderState during = StateOf(Folder(dir));
        for (const auto& entry : empty)
            during.erase(entry.first);
        // Nothing, or a temporary name where the file system makes no unnamed files.
        for (const auto& entry : during)
            EXPECT_TRUE(CSafeFile::IsTemporaryName(entry.first)) << NamesOf(during);
        file.Commit();
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    FolderState expected = empty;
    expected["new.png"] = "file " + QByteArray::number(0666 & ~mask, 8) + ' ' + QByteArray(100000, 'n');
    EXPECT_EQ(StateOf(Folder(dir)), expected);

    // A file put at the name while writing is replaced as an old file is.
    {
        CSafeFile file(dir.QPath("raced.png"));
        file.Write("new");
        Put(dir.Path("raced.png"), "meanwhile");
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(dir.Path("raced.png").c_str()), "new");

    // A link put at the name while writing is refused; neither it nor its target changes.
    const FolderState beforeLink = StateOf(Folder(dir));
    try {
        CSafeFile file(dir.QPath("planted.png"));
        file.Write("new");
        ASSERT_EQ(::symlink("elsewhere", dir.Path("planted.png").c_str()), 0);
        file.Commit();
        ADD_FAILURE() << "written through a planted link";
    } catch (const CFileWriteException& e) {
        EXPECT_EQ(e.m_cause, CFileException::symbolicLink);
    }
    FolderState withLink = beforeLink;
    withLink["planted.png"] = StateOf(Folder(dir))["planted.png"];
    EXPECT_EQ(StateOf(Folder(dir)), withLink);
    EXPECT_EQ(ReadBytes(dir.Path("elsewhere").c_str()), "keep");
}

// A new file written at once into an opened folder takes its name only when nothing holds it;
// a name that is taken is treated as by any safe write: a file is replaced (its permissions
// kept), and a link, a folder, a FIFO or an input is refused with nothing written anywhere.
TEST(SafeWrite, ANewFileWrittenAtOnceMeetsANameTakenAsAnyWriteDoes)
{
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.Path("out").c_str(), 0755), 0);
    Put(dir.Path("input.tcs"), "the data being read");
    Put(dir.Path("elsewhere"), "keep");
    Put(dir.Path("out/old.png"), "old", 0640);
    ASSERT_EQ(::link(dir.Path("input.tcs").c_str(), dir.Path("out/input.png").c_str()), 0);
    ASSERT_EQ(::symlink("../elsewhere", dir.Path("out/link.png").c_str()), 0);
    ASSERT_EQ(::symlink("missing", dir.Path("out/dangling.png").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.Path("out/fifo.png").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.Path("out/folder.png").c_str(), 0755), 0);
    const CWriteFolder out(dir.QPath("out"));
    const CFileIdentities inputs({dir.QPath("input.tcs")});
    const mode_t mask = ::umask(0);
    ::umask(mask);

    const struct {
        const char* name;
        CFileException::Cause cause; // of the refusal; none when written
        int error;
        QByteArray state; // the name's state afterwards, when written
    } cases[] = {
        {"new.png", CFileException::none, 0, "file " + QByteArray::number(0666 & ~mask, 8) + " new"},
        {"old.png", CFileException::none, 0, "file 640 new"},
        {"input.png", CFileException::inputFile, 0, {}},
        {"link.png", CFileException::symbolicLink, 0, {}},
        {"dangling.png", CFileException::symbolicLink, 0, {}},
        {"fifo.png", CFileException::notAFile, 0, {}},
        {"folder.png", CFileException::generic, EISDIR, {}},
        {"sub/new.png", CFileException::generic, EINVAL, {}},
    };
    for (const auto& c : cases) {
        FolderState expected = StateOf(Folder(dir) + "out");
        try {
            CSafeFile::WriteNewFile(out, QString::fromLatin1(c.name), "new", inputs);
            EXPECT_EQ(c.cause, CFileException::none) << c.name << " was written";
            expected[c.name] = c.state;
        } catch (const CFileWriteException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
            EXPECT_EQ(e.m_lOsError, c.error) << c.name;
            EXPECT_EQ(e.m_strFileName, dir.QPath("out/") + QString::fromLatin1(c.name));
        }
        EXPECT_EQ(StateOf(Folder(dir) + "out"), expected) << c.name;
    }
    EXPECT_EQ(ReadBytes(dir.Path("elsewhere").c_str()), "keep");
    EXPECT_EQ(ReadBytes(dir.Path("input.tcs").c_str()), "the data being read");
}

} // namespace

// A signal that ends the program removes the temporary files being written, and nothing else:
// not the old file a temporary file was to replace, not a file written whole before.
TEST(SafeWrite, TheTemporaryFilesBeingWrittenAreRemovedAtOnceOnRequest)
{
    ScratchDir dir;
    Put(dir.Path("old.png"), "old");
    WriteWholeFile(dir.QPath("done.png"), "done");
    const FolderState before = StateOf(Folder(dir));
    CSafeFile replacing(dir.QPath("old.png"));
    replacing.Write("new");
    CSafeFile fresh(dir.QPath("new.png"));
    fresh.Write("new");
    ASSERT_GT(StateOf(Folder(dir)).size(), before.size()) << "the replacing file has a temporary name";

    CSafeFile::RemoveTemporaryFilesNow();
    EXPECT_EQ(StateOf(Folder(dir)), before);
    replacing.Abandon();
    fresh.Abandon();
}

// Files committed together: all are put in place, or none. A file whose name is taken by a folder
// while it is written fails the commit, and every name holds what it held before: the file it
// replaced, or nothing.
TEST(SafeWrite, FilesCommittedTogetherAllOrNone)
{
    ScratchDir dir;
    Put(dir.Path("a.tcs"), "old a");
    {
        CSafeFile a(dir.QPath("a.tcs")), b(dir.QPath("b.tcs")), c(dir.QPath("c.tcs"));
        a.Write("new a");
        b.Write("new b");
        c.Write("new c");
        ASSERT_EQ(::mkdir(dir.Path("c.tcs").c_str(), 0755), 0); // after the start
        EXPECT_THROW(CSafeFile::CommitTogether({&a, &b, &c}), CFileWriteException);
    }
    EXPECT_EQ(StateOf(Folder(dir)), (FolderState{{"a.tcs", "file 644 old a"}, {"c.tcs", "folder"}}));

    ASSERT_EQ(::rmdir(dir.Path("c.tcs").c_str()), 0);
    CSafeFile a(dir.QPath("a.tcs")), b(dir.QPath("b.tcs"));
    a.Write("new a");
    b.Write("new b");
    CSafeFile::CommitTogether({&a, &b});
    EXPECT_EQ(StateOf(Folder(dir)), (FolderState{{"a.tcs", "file 644 new a"}, {"b.tcs", "file 644 new b"}}));
}

// A file that cannot be put in place when the ones before it are (here an immutable file at its
// name, which only its rename finds out) puts those back: the one replaced returns, the new one
// goes. Needs the right to make a file immutable (root, on a file system that has the flag).
TEST(SafeWrite, FilesCommittedTogetherPutBackWhatStood)
{
    ScratchDir dir;
    Put(dir.Path("a.tcs"), "old a");
    Put(dir.Path("c.tcs"), "old c");
    const int fd = ::open(dir.Path("c.tcs").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
        (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!immutable) {
        ::close(fd);
        GTEST_SKIP() << "cannot make a file immutable here";
    }
    {
        CSafeFile a(dir.QPath("a.tcs")), b(dir.QPath("b.tcs")), c(dir.QPath("c.tcs"));
        a.Write("new a");
        b.Write("new b");
        c.Write("new c");
        EXPECT_THROW(CSafeFile::CommitTogether({&a, &b, &c}), CFileWriteException);
    }
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_EQ(StateOf(Folder(dir)), (FolderState{{"a.tcs", "file 644 old a"}, {"c.tcs", "file 644 old c"}}));
}

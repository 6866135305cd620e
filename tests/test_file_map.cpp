// Reads through a map of a file that is cut shorter under it: guarded copies, the check of the
// file's length after them, and bus errors that are not ours, which go where they went before.
#include "BusErrorGuard.h"
#include "File.h"
#include "FileMap.h"
#include "FileName.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t kMapTestPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

/// The byte at offset k of FivePages: never 0.
uint8_t ByteAt(size_t k) { return static_cast<uint8_t>((k * 7 + k / 4096) % 251 + 1); }

QString FivePages(const ScratchDir& dir)
{
    tcs::Writer w;
    for (size_t k = 0; k < 5 * kMapTestPage; ++k)
        w.U8(ByteAt(k));
    return dir.Save(w, "pages.bin");
}

void Cut(const QString& path, size_t length)
{
    ASSERT_EQ(::truncate(EncodeFileName(path).constData(), static_cast<off_t>(length)), 0);
}

TEST(FileMap, ACopyOfPagesCutAwayFailsAndWhatIsLeftReadsOn)
{
    ScratchDir dir;
    const QString path = FivePages(dir);
    CFile file; // for its descriptor
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    CFileMap map;
    ASSERT_TRUE(map.Map(file.Handle(), 5 * kMapTestPage));
    KeepBusErrorHandler();
    Cut(path, 2 * kMapTestPage + 100);

    std::vector<uint8_t> out(3 * kMapTestPage);
    // Twice, and once across the cut: a bus error handled leaves the next one handled too.
    EXPECT_FALSE(map.Copy(3 * kMapTestPage + 5, out.data(), 10));
    EXPECT_FALSE(map.Copy(4 * kMapTestPage, out.data(), kMapTestPage));
    EXPECT_FALSE(map.Copy(kMapTestPage, out.data(), 3 * kMapTestPage));
    ASSERT_TRUE(map.Copy(10, out.data(), 2 * kMapTestPage));
    for (size_t k = 0; k < 2 * kMapTestPage; ++k)
        ASSERT_EQ(out[k], ByteAt(10 + k)) << k;
    EXPECT_FALSE(map.Holds(5 * kMapTestPage - 1, 2));
}

TEST(FileMap, ReadsThroughTheMapAreCheckedAgainstTheFilesLengthAfterwards)
{
    ScratchDir dir;
    const QString path = FivePages(dir);
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    EXPECT_FALSE(file.MapForRandomReads(5 * kMapTestPage)) << "the first batch is read without a map";
    file.ReadWithoutMap();
    ASSERT_TRUE(file.MapForRandomReads(5 * kMapTestPage));

    uint8_t buf[64];
    file.SeekForRead(3 * kMapTestPage, sizeof buf);
    ASSERT_EQ(file.Read(buf, sizeof buf), sizeof buf);
    EXPECT_EQ(buf[1], ByteAt(3 * kMapTestPage + 1));
    EXPECT_TRUE(file.MappedReadsStillInFile());
    EXPECT_TRUE(file.MappedReadsStillInFile()) << "nothing copied since";

    // Cut inside a page: the map shows zeros after the new end, and the check tells.
    Cut(path, 2 * kMapTestPage + 100);
    file.SeekForRead(2 * kMapTestPage + 80, sizeof buf);
    ASSERT_EQ(file.Read(buf, sizeof buf), sizeof buf);
    EXPECT_EQ(buf[19], ByteAt(2 * kMapTestPage + 99));
    EXPECT_EQ(buf[20], 0);
    EXPECT_FALSE(file.MappedReadsStillInFile());

    // Into the pages beyond, the copy fails and the file answers: a short read, without the map.
    std::vector<uint8_t> page(kMapTestPage);
    file.SeekForRead(2 * kMapTestPage + 60, page.size());
    EXPECT_EQ(file.Read(page.data(), static_cast<unsigned>(page.size())), 40u);
    EXPECT_EQ(page[39], ByteAt(2 * kMapTestPage + 99));
    EXPECT_FALSE(file.ReadsThroughMap());
    EXPECT_TRUE(file.MappedReadsStillInFile());
    file.SeekForRead(4 * kMapTestPage, sizeof buf);
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
    EXPECT_FALSE(file.MapForRandomReads(5 * kMapTestPage)) << "a file cut under its map is not mapped again";
}

// Where TouchAPageCutAway touches its page, for the handlers below to check.
const char* volatile g_touchedPage = nullptr;

/// Maps a page of a file of its own, cuts the file away and touches the page: a bus error
/// outside any guarded copy.
void TouchAPageCutAway()
{
    char name[] = "/tmp/quorlin-bus-XXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(kMapTestPage)) != 0)
        std::abort();
    void* data = ::mmap(nullptr, kMapTestPage, PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED || ::ftruncate(fd, 0) != 0)
        std::abort();
    g_touchedPage = static_cast<const char*>(data);
    const volatile char* byte = g_touchedPage + 10;
    (void)*byte;
}

void SendBusError() { ::kill(::getpid(), SIGBUS); }

// Set once the guarded copy of InstallBefore has failed quietly: its fault never reaches them.
volatile sig_atomic_t g_guardedCopyDone = 0;

void SayBefore(int) { _exit(g_guardedCopyDone ? 7 : 10); }
/// 8 for the fault of TouchAPageCutAway, 9 for the signal SendBusError sends, as info tells.
void SayBeforeWithInfo(int signal, siginfo_t* info, void*)
{
    if (!g_guardedCopyDone || signal != SIGBUS || !info || info->si_signo != SIGBUS)
        _exit(10);
    if (info->si_code == BUS_ADRERR && info->si_addr == g_touchedPage + 10)
        _exit(8);
    _exit(info->si_code == SI_USER && info->si_pid == ::getpid() ? 9 : 11);
}

// What the handler that hands bus errors back replaced when it was installed.
struct sigaction g_replacedByHandBack = {};
volatile sig_atomic_t g_handedBack = 0;

/// Hands the signal back to the handler it replaced, as Python's faulthandler does: puts that
/// back and raises the signal again. The third time round ends the process with 12.
void HandBack(int)
{
    g_handedBack = g_handedBack + 1;
    if (g_handedBack == 3)
        _exit(12);
    sigaction(SIGBUS, &g_replacedByHandBack, nullptr);
    raise(SIGBUS);
}

enum class Before { none, ignored, handler, handlerWithInfo, handingBack };

/// Installs what SIGBUS does before ours, then ours in front of it, then another handler and
/// ours in front again when asked: a guarded copy of a page cut away still fails quietly.
void InstallBefore(Before before, bool replacedSinceOurs)
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = before == Before::ignored ? SIG_IGN : SIG_DFL;
    if (before == Before::handler)
        action.sa_handler = SayBefore;
    if (before == Before::handlerWithInfo) {
        action.sa_flags = SA_SIGINFO;
        action.sa_sigaction = SayBeforeWithInfo;
    }
    if (before == Before::handingBack)
        action.sa_handler = HandBack;
    if (replacedSinceOurs) {
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGBUS, &fallback, nullptr);
        KeepBusErrorHandler();
    }
    // (Under the sanitizers, theirs is in place at the start.)
    sigaction(SIGBUS, &action, &g_replacedByHandBack);
    KeepBusErrorHandler();

    char name[] = "/tmp/quorlin-bus-XXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    CFileMap map;
    char out[16];
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(kMapTestPage)) != 0 || !map.Map(fd, kMapTestPage) ||
        ::ftruncate(fd, 0) != 0 || map.Copy(0, out, sizeof out))
        std::abort();
    ::close(fd);
    g_guardedCopyDone = 1;
}

struct CBusErrorCase {
    const char* name;
    Before before;
    bool replacedSinceOurs;
    void (*cause)();
    ::testing::ExitedWithCode exited; // when killedBy is 0
    int killedBy;
};

void PrintTo(const CBusErrorCase& c, std::ostream* os) { *os << c.name; }

class BusErrorOutsideACopy : public ::testing::TestWithParam<CBusErrorCase> { };

TEST_P(BusErrorOutsideACopy, GoesWhereItWentBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CBusErrorCase& c = GetParam();
    const auto run = [&c] {
        InstallBefore(c.before, c.replacedSinceOurs);
        c.cause();
        _exit(0); // not ended by it
    };
    if (c.killedBy)
        EXPECT_EXIT(run(), ::testing::KilledBySignal(c.killedBy), "");
    else
        EXPECT_EXIT(run(), c.exited, "");
}

INSTANTIATE_TEST_SUITE_P(FileMap, BusErrorOutsideACopy,
    ::testing::Values(CBusErrorCase{"FaultWithNoneBefore", Before::none, false, TouchAPageCutAway,
                          ::testing::ExitedWithCode(0), SIGBUS},
        CBusErrorCase{
            "SentWithNoneBefore", Before::none, false, SendBusError, ::testing::ExitedWithCode(0), SIGBUS},
        CBusErrorCase{"FaultWhenIgnoredBefore", Before::ignored, false, TouchAPageCutAway,
            ::testing::ExitedWithCode(0), SIGBUS},
        CBusErrorCase{
            "SentWhenIgnoredBefore", Before::ignored, false, SendBusError, ::testing::ExitedWithCode(0), 0},
        CBusErrorCase{
            "FaultToAHandler", Before::handler, false, TouchAPageCutAway, ::testing::ExitedWithCode(7), 0},
        CBusErrorCase{"FaultToAHandlerWithInfo", Before::handlerWithInfo, false, TouchAPageCutAway,
            ::testing::ExitedWithCode(8), 0},
        CBusErrorCase{"SentToAHandlerWithInfo", Before::handlerWithInfo, false, SendBusError,
            ::testing::ExitedWithCode(9), 0},
        CBusErrorCase{"FaultToAHandlerInstalledSinceOurs", Before::handlerWithInfo, true, TouchAPageCutAway,
            ::testing::ExitedWithCode(8), 0},
        // Handed back to ours, it goes to what ours replaced before, and not round again.
        CBusErrorCase{"FaultHandedBackByAHandlerInstalledSinceOurs", Before::handingBack, true,
            TouchAPageCutAway, ::testing::ExitedWithCode(0), SIGBUS}),
    [](const ::testing::TestParamInfo<CBusErrorCase>& info) { return std::string(info.param.name); });

} // namespace

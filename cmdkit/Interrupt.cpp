#include "Interrupt.h"

#include "SafeWrite.h"
#include "TerminationSignals.h"

#include <atomic>
#include <cstring>

#include <unistd.h>

namespace tool {

namespace {

std::atomic<bool> g_interrupted{false};
const struct sigaction kNoAction = {};

// The folders to remove at termination, outermost first, in storage a signal handler may read:
// written only while g_folderCount is 0, which is set once they are whole.
constexpr int kMaxFoldersToRemove = 16;
constexpr qsizetype kMaxFolderNameBytes = 4096;
char g_foldersToRemove[kMaxFoldersToRemove][kMaxFolderNameBytes];
std::atomic<int> g_folderCount{0};

// The lock file to remove at termination: written only while g_lockFolderFd is -1.
char g_lockFileName[256];
std::atomic<int> g_lockFolderFd{-1};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

extern "C" void OnTermination(int signal)
{
    CSafeFile::RemoveTemporaryFilesNow();
    if (const int lockFolder = g_lockFolderFd.exchange(-1); lockFolder >= 0)
        ::unlinkat(lockFolder, g_lockFileName, 0);
    // A folder that is not empty keeps its parents too.
    for (int k = g_folderCount.exchange(0) - 1; k >= 0 && ::rmdir(g_foldersToRemove[k]) == 0; --k) { }
    // Ended by the signal itself: delivered with its default action once this handler returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// True when the signal is ignored (nohup's SIGHUP, a background job's SIGINT), or handled by
/// someone else (a profiler's SIGPROF): it is left as it is.
bool LeftAlone(int signal)
{
    struct sigaction current { };
    if (::sigaction(signal, nullptr, &current) != 0)
        return true;
    if (current.sa_flags & SA_SIGINFO)
        return true;
    return current.sa_handler != SIG_DFL && current.sa_handler != OnTermination;
}

void Handle(int signal, void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action { };
    action.sa_handler = handler;
    // Another of them arriving meanwhile waits until the handler is done.
    action.sa_mask = TerminationSignalSet();
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, previous);
}

} // namespace

CInterruptGuard::CInterruptGuard()
{
    g_interrupted = false;
    for (const int signal : TerminationSignals()) {
        // nohup's SIGHUP, a background job's SIGINT: meant to be ignored, and so they stay.
        if (LeftAlone(signal))
            continue;
        m_previous.emplace_back(signal, kNoAction);
        Handle(signal, OnInterrupt, &m_previous.back().second);
    }
}

CInterruptGuard::~CInterruptGuard()
{
    for (const auto& [signal, previous] : m_previous)
        ::sigaction(signal, &previous, nullptr);
}

bool Interrupted() { return g_interrupted; }

void RemoveFoldersOnTermination(const QList<QByteArray>& nativeNames)
{
    KeepFoldersOnTermination();
    if (nativeNames.size() > kMaxFoldersToRemove)
        return;
    for (const QByteArray& name : nativeNames)
        if (name.size() >= kMaxFolderNameBytes)
            return;
    for (qsizetype k = 0; k < nativeNames.size(); ++k) {
        std::memcpy(
            g_foldersToRemove[k], nativeNames[k].constData(), static_cast<size_t>(nativeNames[k].size()));
        g_foldersToRemove[k][nativeNames[k].size()] = '\0';
    }
    g_folderCount = static_cast<int>(nativeNames.size());
}

void KeepFoldersOnTermination() { g_folderCount = 0; }

void RemoveLockFileOnTermination(int folderFd, const char* name)
{
    KeepLockFileOnTermination();
    if (std::strlen(name) >= sizeof g_lockFileName)
        return;
    std::strcpy(g_lockFileName, name);
    g_lockFolderFd = folderFd;
}

void KeepLockFileOnTermination() { g_lockFolderFd = -1; }

void RemoveTemporaryFilesOnTermination()
{
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : TerminationSignals()) {
        // A program started in the background by a shell without job control has SIGINT
        // ignored, one started by nohup SIGHUP; they are meant to be, and stay so.
        if (!LeftAlone(signal))
            Handle(signal, OnTermination, nullptr);
    }
}

} // namespace tool

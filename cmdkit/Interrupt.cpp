#include "Interrupt.h"

#include "SafeWrite.h"

#include <atomic>
#include <cstring>

#include <unistd.h>

namespace tool {

namespace {

std::atomic<bool> g_interrupted{false};

// The folders to remove at termination, outermost first, in storage a signal handler may read:
// written only while g_folderCount is 0, which is set once they are whole.
constexpr int kMaxFoldersToRemove = 16;
constexpr qsizetype kMaxFolderNameBytes = 4096;
char g_foldersToRemove[kMaxFoldersToRemove][kMaxFolderNameBytes];
std::atomic<int> g_folderCount{0};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

extern "C" void OnTermination(int signal)
{
    CSafeFile::RemoveTemporaryFilesNow();
    // A folder that is not empty keeps its parents too.
    for (int k = g_folderCount.exchange(0) - 1; k >= 0 && ::rmdir(g_foldersToRemove[k]) == 0; --k) { }
    // Ended by the signal itself: delivered with its default action once this handler returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void Handle(int signal, void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, previous);
}

} // namespace

CInterruptGuard::CInterruptGuard()
{
    g_interrupted = false;
    Handle(SIGINT, OnInterrupt, &m_previousInt);
    Handle(SIGTERM, OnInterrupt, &m_previousTerm);
}

CInterruptGuard::~CInterruptGuard()
{
    ::sigaction(SIGINT, &m_previousInt, nullptr);
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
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

void RemoveTemporaryFilesOnTermination()
{
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction current { };
        // A program started in the background by a shell without job control has SIGINT
        // ignored; it is meant to be, and stays so.
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        Handle(signal, OnTermination, nullptr);
    }
}

} // namespace tool

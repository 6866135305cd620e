#include "Interrupt.h"

#include "SafeWrite.h"

#include <atomic>

namespace tool {

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

extern "C" void OnTermination(int signal)
{
    CSafeFile::RemoveTemporaryFilesNow();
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

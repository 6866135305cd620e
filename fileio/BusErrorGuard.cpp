#include "BusErrorGuard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

/// The copy this thread is making through GuardedCopy: the source's range and the way back
/// into GuardedCopy; `back` is null outside a copy.
struct CGuardedCopyNote {
    const char* begin = nullptr;
    const char* end = nullptr;
    sigjmp_buf* back = nullptr;
};

thread_local CGuardedCopyNote t_guardedCopy;

// What SIGBUS did before our handler was put in front, kept in slots that are written in turn,
// so that a handler running while ours is put in front again reads a whole one.
constexpr int kBusBeforeSlots = 8;
struct sigaction g_busBeforeSlots[kBusBeforeSlots];
int g_nextBusBeforeSlot = 0;
std::atomic<const struct sigaction*> g_busBefore{nullptr};
// What ours stood before when it was put in front the time before: for a handler installed
// since that hands a bus error back to ours.
std::atomic<const struct sigaction*> g_busBeforeThat{nullptr};
std::mutex g_busHandlerInstalling;
// Asked before any fault, not in the handler.
const uintptr_t g_busPageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));

bool IsOurBusErrorHandler(const struct sigaction& action);

/// The signal's default action, which for SIGBUS ends the process.
struct sigaction DefaultAction()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    return action;
}

/// After the handler installed before ours has run: a handler that was installed after ours
/// and put behind it again may hand the signal on to the one it replaced, ours, by putting that
/// back and raising the signal again (Python's faulthandler does). Ours would give it to that
/// handler again, for ever: the signal raised goes to what ours replaced in its turn.
void AfterHandlerBefore(int signal)
{
    struct sigaction now = {};
    sigset_t pending;
    if (sigaction(signal, nullptr, &now) != 0 || !IsOurBusErrorHandler(now) || sigpending(&pending) != 0 ||
        sigismember(&pending, signal) != 1)
        return;
    const struct sigaction fallback = DefaultAction();
    const struct sigaction* beforeThat = g_busBeforeThat.load(std::memory_order_acquire);
    sigaction(signal, beforeThat && !IsOurBusErrorHandler(*beforeThat) ? beforeThat : &fallback, nullptr);
}

/// A bus error that is not ours: to the handler installed before ours, with the arguments it
/// asked for, or the default action, which ends the process.
void PassOnBusError(int signal, siginfo_t* info, void* context)
{
    const struct sigaction* before = g_busBefore.load(std::memory_order_acquire);
    if (before && !IsOurBusErrorHandler(*before)) {
        if (before->sa_flags & SA_SIGINFO) {
            before->sa_sigaction(signal, info, context);
            AfterHandlerBefore(signal);
            return;
        }
        if (before->sa_handler == SIG_IGN) {
            // Ignored when sent; a fault cannot be ignored, and the system ends the process for it.
            if (!info || info->si_code <= 0)
                return;
        } else if (before->sa_handler != SIG_DFL) {
            before->sa_handler(signal);
            AfterHandlerBefore(signal);
            return;
        }
    }
    // The default action. The signal stays blocked until this handler returns; then it ends the
    // process, whether it was sent or is a fault (which would come again anyway).
    const struct sigaction fallback = DefaultAction();
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const CGuardedCopyNote& note = t_guardedCopy;
    // Only a fault that the kernel raised (not a signal sent with kill or raise), while this
    // thread copies, at a page of the source: the page that holds its first byte counts, as a
    // copy may read from there with a load aligned before it.
    if (note.back && info && info->si_code > 0) {
        const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
        const uintptr_t first = reinterpret_cast<uintptr_t>(note.begin) & ~(g_busPageSize - 1);
        if (at >= first && at < reinterpret_cast<uintptr_t>(note.end))
            siglongjmp(*note.back, 1);
    }
    PassOnBusError(signal, info, context);
}

bool IsOurBusErrorHandler(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == OnBusError;
}

} // namespace

void KeepBusErrorHandler()
{
    struct sigaction now = {};
    if (sigaction(SIGBUS, nullptr, &now) != 0 || IsOurBusErrorHandler(now))
        return;
    const std::lock_guard<std::mutex> lock(g_busHandlerInstalling);
    if (sigaction(SIGBUS, nullptr, &now) != 0 || IsOurBusErrorHandler(now))
        return; // put in front by another thread meanwhile
    struct sigaction& before = g_busBeforeSlots[g_nextBusBeforeSlot];
    g_nextBusBeforeSlot = (g_nextBusBeforeSlot + 1) % kBusBeforeSlots;
    before = now;
    g_busBeforeThat.store(g_busBefore.load(std::memory_order_relaxed), std::memory_order_release);
    g_busBefore.store(&before, std::memory_order_release);
    struct sigaction ours = {};
    ours.sa_sigaction = OnBusError;
    ours.sa_flags = SA_SIGINFO;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGBUS, &ours, nullptr);
}

bool GuardedCopy(void* out, const void* source, size_t count)
{
    CGuardedCopyNote& note = t_guardedCopy;
    sigjmp_buf back;
    // The signal mask is not saved: that would be a system call for every copy.
    if (sigsetjmp(back, 0) != 0) {
        // Back from the handler, which returned here with SIGBUS still blocked.
        note.back = nullptr;
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
        return false;
    }
    note.begin = static_cast<const char*>(source);
    note.end = note.begin + count;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    note.back = &back;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(out, source, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    note.back = nullptr;
    return true;
}

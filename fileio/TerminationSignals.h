#pragma once
// The signals that end a program from outside: a closed terminal or ssh session (SIGHUP), kill
// (SIGTERM and the others), Ctrl+C and Ctrl+\, a pipe whose reader is gone, a timer, a batch
// system's CPU limit. Each one's default action ends the program, so a program that leaves only
// whole files behind treats each one as it treats SIGTERM.
//
// Not among them: the faults of the program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP,
// SIGSYS, SIGABRT), after which a handler may not go on; SIGKILL and SIGSTOP, which cannot be
// caught; and SIGXFSZ, which a program that checks its writes ignores: a write past the
// file-size limit then fails with EFBIG ("File too large") like any other failed write.

#include <csignal>
#include <span>

/// The signals, in one list made at the first call (the real-time signals' numbers are known
/// only when the program runs).
std::span<const int> TerminationSignals();

/// The same as a set, for a mask (sigprocmask, sa_mask).
const sigset_t& TerminationSignalSet();

#pragma once
// Ctrl+C and termination requests: SIGINT, SIGTERM and every other signal that ends the program
// from outside (a closed terminal's SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, ...: TerminationSignals.h),
// each treated alike. Commands that write many files or one large one hold a CInterruptGuard:
// they notice, finish or drop what they are writing, and leave only whole files behind. At any
// other time the signal ends the program at once, and the temporary file of what was being
// written goes with it. A signal that was ignored when the program started (nohup, a shell's
// background job) stays ignored throughout, and one that something else handles (a profiler's
// SIGPROF) stays its.

#include <QByteArray>
#include <QList>

#include <csignal>
#include <utility>
#include <vector>

namespace tool {

/// While it lives, the signals that end the program only set a flag that Interrupted() reads.
class CInterruptGuard {
public:
    CInterruptGuard();
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;

private:
    std::vector<std::pair<int, struct sigaction>> m_previous;
};

/// True once an interrupt arrived while a guard lived.
bool Interrupted();

/// For the whole run, from the start of main: a signal that ends the program and arrives while
/// no guard lives removes the named temporary files being written
/// (CSafeFile::RemoveTemporaryFilesNow), then ends the program by that same signal, so that the
/// shell or the file manager that sent it sees what it expects (a shell reports 130 or 143). A
/// signal that is ignored stays ignored. SIGXFSZ is ignored from here on: a write past the
/// file-size limit (ulimit -f) fails with "File too large" and the command cleans up and exits
/// with kExitUsageOrFileError, where the signal's default action would kill it with a core dump
/// and leave its temporary files.
void RemoveTemporaryFilesOnTermination();

/// The folders a run made for its output and removes again when it fails (CNewOutputFolder),
/// given outermost first: a signal that ends the program removes them too, after the temporary
/// files in them, innermost first and each only while it is empty. One list at a time, kept
/// from the main thread; a list too long or a name too long to keep is not kept at all.
void RemoveFoldersOnTermination(const QList<QByteArray>& nativeNames);
/// The folders are to stay, or are gone already.
void KeepFoldersOnTermination();

/// The lock file `name` (no slash) in the folder open as `folderFd`, held by this run
/// (CExportLock): a signal that ends the program removes it too, before the folders, so that a
/// folder the run made goes with it. One at a time.
void RemoveLockFileOnTermination(int folderFd, const char* name);
/// The lock is given up.
void KeepLockFileOnTermination();

} // namespace tool

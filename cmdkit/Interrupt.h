#pragma once
// Ctrl+C and termination requests. Commands that write many files or one large one hold a
// CInterruptGuard: they notice, finish or drop what they are writing, and leave only whole files
// behind. At any other time the signal ends the program at once, and the temporary file of what
// was being written goes with it.

#include <QByteArray>
#include <QList>

#include <csignal>

namespace tool {

/// While it lives, SIGINT and SIGTERM only set a flag that Interrupted() reads.
class CInterruptGuard {
public:
    CInterruptGuard();
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;

private:
    struct sigaction m_previousInt { };
    struct sigaction m_previousTerm { };
};

/// True once an interrupt arrived while a guard lived.
bool Interrupted();

/// For the whole run, from the start of main: SIGINT and SIGTERM that arrive while no guard
/// lives remove the named temporary files being written (CSafeFile::RemoveTemporaryFilesNow),
/// then end the program by that same signal, so that the shell or the file manager that sent it
/// sees what it expects (a shell reports 130 or 143). A signal that is ignored stays ignored.
void RemoveTemporaryFilesOnTermination();

/// The folders a run made for its output and removes again when it fails (CNewOutputFolder),
/// given outermost first: a signal that ends the program removes them too, after the temporary
/// files in them, innermost first and each only while it is empty. One list at a time, kept
/// from the main thread; a list too long or a name too long to keep is not kept at all.
void RemoveFoldersOnTermination(const QList<QByteArray>& nativeNames);
/// The folders are to stay, or are gone already.
void KeepFoldersOnTermination();

} // namespace tool

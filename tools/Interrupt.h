#pragma once
// Ctrl+C and termination requests for the commands that write many files or one large one: the
// command notices, finishes or drops what it is writing, and leaves only whole files behind.

namespace tool {

/// While it lives, SIGINT and SIGTERM only set a flag that Interrupted() reads.
class CInterruptGuard {
public:
    CInterruptGuard();
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;

private:
    void (*m_previousInt)(int);
    void (*m_previousTerm)(int);
};

/// True once an interrupt arrived while a guard lived.
bool Interrupted();

/// The exit status of a command that was interrupted, as a shell reports Ctrl+C.
constexpr int kInterrupted = 130;

} // namespace tool

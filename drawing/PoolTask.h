#pragma once
// A piece of drawing work done beside the caller on Qt's global thread pool, the pool the
// painter already copies large images on: the caller goes on painting while the work runs, and
// takes the work back to do it itself when no thread of the pool has begun it by the time it
// is needed, so that waiting for it never depends on a thread coming free.

#include <functional>
#include <memory>

class CPoolTask {
public:
    /// Hands `work` (which must not throw) to the pool; does it at once when this thread is one
    /// of the pool's own, whose waiting could hold up the very thread the work needs.
    explicit CPoolTask(std::function<void()> work);
    /// Finishes the work.
    ~CPoolTask();
    CPoolTask(const CPoolTask&) = delete;
    CPoolTask& operator=(const CPoolTask&) = delete;

    /// Returns once the work is done, doing it here when it has not begun.
    void Finish();

private:
    class CRunnable;
    std::unique_ptr<CRunnable> m_runnable;
    bool m_finished = false;
};

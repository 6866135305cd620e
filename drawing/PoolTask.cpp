/*
 * Runs one piece of work exactly once, on a pool thread or on the caller's, with a semaphore
 * telling the caller when a pool thread is done.
 */
#include "PoolTask.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

class CPoolTask::CRunnable final : public QRunnable {
public:
    // The unique_ptr owns the runnable, so the pool must not delete it after run().
    explicit CRunnable(std::function<void()> work) : m_work(std::move(work)) { setAutoDelete(false); }
    void run() override
    {
        m_work();
        m_done.release();
    }
    void RunHere() { m_work(); }
    void WaitUntilDone() { m_done.acquire(); }

private:
    std::function<void()> m_work;
    QSemaphore m_done;
};

CPoolTask::CPoolTask(std::function<void()> work) : m_runnable(std::make_unique<CRunnable>(std::move(work)))
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        m_runnable->RunHere();
        m_finished = true;
        return;
    }
    pool->start(m_runnable.get());
}

CPoolTask::~CPoolTask() { Finish(); }

void CPoolTask::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // tryTake succeeds only while the work is still queued; otherwise a thread has it and will
    // release the semaphore.
    if (QThreadPool::globalInstance()->tryTake(m_runnable.get()))
        m_runnable->RunHere();
    else
        m_runnable->WaitUntilDone();
}

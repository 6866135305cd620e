#include "PaintHelperThreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

void StartPaintHelperThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::clamp(QThread::idealThreadCount(), 1, kPaintHelperThreads);
    pool->setMaxThreadCount(helpers);
    pool->setExpiryTimeout(-1);
    // Each task holds its thread until all have begun, so the pool has to start one thread a
    // task rather than hand a second task to a thread that is done with its first.
    QSemaphore running;
    QSemaphore release;
    QSemaphore finished;
    for (int i = 0; i < helpers; ++i) {
        pool->start([&running, &release, &finished] {
            running.release();
            release.acquire();
            finished.release();
        });
    }
    running.acquire(helpers);
    release.release(helpers);
    finished.acquire(helpers);
}

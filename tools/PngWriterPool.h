#pragma once
// Writes PNG files on worker threads, each through CSafeFile: no half-written PNG ever carries a
// final name. The bytes of a file do not depend on the number of threads. The first failure
// stops the pool: what is queued is dropped, later images are not encoded, and Finish raises it.

#include <QImage>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class CPngWriterPool {
public:
    /// threads 1 writes in the caller's thread, at Submit. inputs: the files being read, which
    /// no PNG may replace.
    CPngWriterPool(int threads, QStringList inputs);
    ~CPngWriterPool();
    CPngWriterPool(const CPngWriterPool&) = delete;
    CPngWriterPool& operator=(const CPngWriterPool&) = delete;

    /// Queues the image for `path`; waits while a few images per thread are already queued.
    /// Raises the pool's first failure, if there is one, instead of queueing.
    void Submit(QImage image, const QString& path);
    /// Drops what is still queued (an interrupted export); files being written are finished.
    void Cancel();
    /// Waits for every queued file, then raises the first failure, if any.
    void Finish();

    /// Writes one PNG whole or not at all; throws CFileWriteException, or std::runtime_error
    /// when the encoder fails.
    static void WritePng(const QImage& image, const QString& path, const QStringList& inputs);

private:
    struct Job {
        QImage image;
        QString path;
    };
    void Work();
    void WaitForIdle();

    const size_t m_maxQueued;
    const QStringList m_inputs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    size_t m_busy = 0;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

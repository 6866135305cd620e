#pragma once
// Writes PNG files on worker threads. Each file is written under a temporary name in its folder
// and renamed into place when complete, so no half-written PNG ever carries a final name. The
// bytes of a file do not depend on the number of threads.

#include <QImage>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CPngWriterPool {
public:
    /// threads 1 writes in the caller's thread, at Submit.
    explicit CPngWriterPool(int threads);
    ~CPngWriterPool();
    CPngWriterPool(const CPngWriterPool&) = delete;
    CPngWriterPool& operator=(const CPngWriterPool&) = delete;

    /// Queues the image for `path`; waits while a few images per thread are already queued.
    void Submit(QImage image, const QString& path);
    /// Drops what is still queued (an interrupted export); files being written are finished.
    void Cancel();
    /// Waits for every queued file. The first failure, or an empty string.
    QString Finish();

    /// Writes one PNG through a temporary name; the failure in words, or an empty string.
    static QString WritePng(const QImage& image, const QString& path);

private:
    struct Job {
        QImage image;
        QString path;
    };
    void Work();
    void Fail(const QString& error);

    const size_t m_maxQueued;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    size_t m_busy = 0;
    bool m_stopping = false;
    QString m_firstError;
    std::vector<std::thread> m_threads;
};

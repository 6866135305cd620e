/*
 * Encodes and writes PNG files on worker threads fed from a bounded queue. One mutex guards the
 * queue, the busy count, the stop flag and the first failure, and one condition variable announces
 * their changes. Submit adds jobs, Work takes them, and a worker's error reaches the caller
 * through a later Submit or Finish. With one thread or fewer there are no workers, and Submit
 * writes the file itself.
 */
#include "tools/PngWriterPool.h"

#include "tools/PngBytes.h"

#include "platform/SafeWrite.h"

namespace {

// Qt turns a PNG quality q into the zlib level (100 - q) * 9 / 91: 50 is level 4. On handwriting
// images that encodes about twice as fast as zlib's default level, in files a few percent larger.
constexpr int kPngQuality = 50;

} // namespace

CPngWriterPool::CPngWriterPool(int threads, QStringList inputs)
    : m_maxQueued(2 * static_cast<size_t>(threads)), m_inputs(std::move(inputs))
{
    if (threads > 1)
        for (int k = 0; k < threads; ++k)
            m_threads.emplace_back([this] { Work(); });
}

CPngWriterPool::~CPngWriterPool()
{
    Cancel();
    WaitForIdle();
}

void CPngWriterPool::WritePng(const QImage& image, const QString& path, const QStringList& inputs)
{
    WriteWholeFile(path, EncodePng(image, path, kPngQuality), inputs);
}

void CPngWriterPool::Submit(QImage image, const QString& path)
{
    if (m_threads.empty()) {
        WritePng(image, path, m_inputs);
        return;
    }
    std::unique_lock lock(m_mutex);
    // A full queue holds the caller back, which bounds the images in memory: with 4 threads, 8 may
    // wait. A failure ends the wait too.
    m_changed.wait(lock, [this] { return m_queue.size() < m_maxQueued || m_failure; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_queue.push_back(Job{std::move(image), path});
    m_changed.notify_all();
}

void CPngWriterPool::Cancel()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_changed.notify_all();
}

void CPngWriterPool::WaitForIdle()
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
        m_stopping = true;
        m_changed.notify_all();
    }
    for (std::thread& t : m_threads)
        t.join();
    // Emptied so that the destructor, running after Finish, finds nothing left to join.
    m_threads.clear();
}

void CPngWriterPool::Finish()
{
    WaitForIdle();
    std::lock_guard lock(m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void CPngWriterPool::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Raised under the same lock that took the job, so WaitForIdle cannot see an empty
            // queue and no busy worker while this job is in hand.
            ++m_busy;
            m_changed.notify_all();
        }
        std::exception_ptr failure;
        try {
            WritePng(job.image, job.path, m_inputs);
        } catch (...) {
            failure = std::current_exception();
        }
        // Lets go of the pixels before the lock is taken and the job counts as done.
        job.image = QImage();
        std::lock_guard lock(m_mutex);
        if (failure && !m_failure) {
            m_failure = failure;
            m_queue.clear(); // nothing more is encoded after the first failure
        }
        --m_busy;
        m_changed.notify_all();
    }
}

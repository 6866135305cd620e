#include "tools/PngWriterPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Qt turns a PNG quality q into the zlib level (100 - q) * 9 / 91: 50 is level 4. On handwriting
// images that encodes about twice as fast as zlib's default level, in files a few percent larger.
constexpr int kPngQuality = 50;

} // namespace

CPngWriterPool::CPngWriterPool(int threads) : m_maxQueued(2 * static_cast<size_t>(threads))
{
    if (threads > 1)
        for (int k = 0; k < threads; ++k)
            m_threads.emplace_back([this] { Work(); });
}

CPngWriterPool::~CPngWriterPool()
{
    Cancel();
    Finish();
}

QString CPngWriterPool::WritePng(const QImage& image, const QString& path)
{
    const QFileInfo target(path);
    const QString temporary =
        target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".part"));
    QImageWriter writer(temporary, "png");
    writer.setQuality(kPngQuality);
    if (!writer.write(image)) {
        QFile::remove(temporary);
        return QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return QStringLiteral("cannot write %1: %2").arg(path, cause);
    }
    return QString();
}

void CPngWriterPool::Submit(QImage image, const QString& path)
{
    if (m_threads.empty()) {
        const QString error = WritePng(image, path);
        if (!error.isEmpty())
            Fail(error);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < m_maxQueued; });
    m_queue.push_back(Job{std::move(image), path});
    m_changed.notify_all();
}

void CPngWriterPool::Cancel()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_changed.notify_all();
}

QString CPngWriterPool::Finish()
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
        m_stopping = true;
        m_changed.notify_all();
    }
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
    std::lock_guard lock(m_mutex);
    return m_firstError;
}

void CPngWriterPool::Fail(const QString& error)
{
    std::lock_guard lock(m_mutex);
    if (m_firstError.isEmpty())
        m_firstError = error;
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
            ++m_busy;
            m_changed.notify_all();
        }
        const QString error = WritePng(job.image, job.path);
        job.image = QImage();
        if (!error.isEmpty())
            Fail(error);
        std::lock_guard lock(m_mutex);
        --m_busy;
        m_changed.notify_all();
    }
}

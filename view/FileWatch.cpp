/*
 * Turns inotify events for a folder into two callbacks about one file in it. Watch sets up the
 * descriptor, notifier and callbacks; OnEvents filters events by name, restarts the settle timer
 * and reports the change at once. The timer reports again when the changes pause. Stop undoes all
 * of this and may be called from within either callback.
 */
#include "FileWatch.h"

#include "FileName.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <climits>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

} // namespace

CFileWatch::CFileWatch()
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // A copy: what it does may watch another file, which replaces m_onSettled.
        const std::function<void()> settled = m_onSettled;
        if (settled)
            settled();
    });
}

CFileWatch::~CFileWatch() { Stop(); }

bool CFileWatch::Watch(const QString& path, std::function<void()> onSeen, std::function<void()> onSettled)
{
    Stop();
    const QFileInfo file(path);
    m_name = EncodeFileName(file.fileName());
    // Non-blocking, because OnEvents reads until nothing is left and would otherwise hang on the
    // last read.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_nWatch = ::inotify_add_watch(m_fd, EncodeFileName(file.absolutePath()).constData(), kEvents);
    if (m_nWatch < 0) {
        Stop();
        return false;
    }
    m_onSeen = std::move(onSeen);
    m_onSettled = std::move(onSettled);
    m_pNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { OnEvents(); });
    return true;
}

void CFileWatch::Stop()
{
    m_settle.stop();
    if (m_pNotifier) {
        // Stop may be called from the notifier's own signal.
        m_pNotifier->setEnabled(false);
        m_pNotifier->deleteLater();
        m_pNotifier = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd); // the watch goes with it
    m_fd = -1;
    m_nWatch = -1;
    m_onSeen = nullptr;
    m_onSettled = nullptr;
}

void CFileWatch::OnEvents()
{
    // Room for at least 16 events even when each carries a name of the greatest length.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The name is padded with zero bytes to its length.
            if (event->len > 0 &&
                QByteArray(event->name, static_cast<qsizetype>(strnlen(event->name, event->len))) == m_name)
                changed = true;
            // Events vary in size: the next one begins after this header and its padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (!changed)
        return;
    // Starting a running timer begins its wait anew: changes at 0 and 150 ms settle at 350 ms. It
    // is started before the callback, so a Stop made there also stops the timer.
    m_settle.start();
    // Copied because the callback may call Stop or Watch, which replace m_onSeen while it runs.
    const std::function<void()> seen = m_onSeen;
    if (seen)
        seen();
}

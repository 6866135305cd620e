#pragma once
// Watches one file on the disk: written, truncated, replaced (renamed over), removed or made
// again. It watches the file's folder, so a file replaced by another of the same name is still
// seen, and it compares names as bytes, so names that are not UTF-8 are watched too.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QSocketNotifier;

class CFileWatch : public QObject {
public:
    CFileWatch();
    ~CFileWatch() override;

    /// Watches the file at path, after forgetting the one watched before. onSeen is called on
    /// each change, right away; onSettled once the file has stayed still for
    /// kSettleMilliseconds after the last change. False when the folder cannot be watched.
    bool Watch(const QString& path, std::function<void()> onSeen, std::function<void()> onSettled);
    void Stop();
    bool IsWatching() const { return m_nWatch >= 0; }

    /// A writer writes a file in many pieces: the file is looked at again only after a pause.
    static constexpr int kSettleMilliseconds = 200;

private:
    void OnEvents();

    int m_fd = -1; // the inotify instance
    int m_nWatch = -1; // the folder's watch in it
    QSocketNotifier* m_pNotifier = nullptr;
    QByteArray m_name; // the file's name within the folder, as bytes
    QTimer m_settle;
    std::function<void()> m_onSeen;
    std::function<void()> m_onSettled;
};

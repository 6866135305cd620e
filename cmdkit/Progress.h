#pragma once
// The one progress line of tcstool, for work on one file or several: "stats: 3 of 12 file(s),
// 41%, 120345 sample(s), 6 s left". Shown on standard error only when it is a terminal, at most a
// few times a second; safe to call from any thread.

#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace tool {

class CFileSetProgress {
public:
    /// label: an English text marked with QT_TRANSLATE_NOOP("Progress", ...), shown in the user's
    /// language. totalBytes: the sum of the files' lengths, for the share done and the time left.
    CFileSetProgress(std::string label, size_t files, uint64_t totalBytes);
    ~CFileSetProgress();
    CFileSetProgress(const CFileSetProgress&) = delete;
    CFileSetProgress& operator=(const CFileSetProgress&) = delete;

    void AddBytes(uint64_t bytes);
    void AddSamples(uint64_t samples);
    void FileDone();
    /// Clears the line.
    void Finish();

private:
    void Show();

    using Clock = std::chrono::steady_clock;
    const std::string m_label;
    const size_t m_files;
    const uint64_t m_totalBytes;
    const bool m_enabled;
    const Clock::time_point m_start;
    std::atomic<uint64_t> m_bytes{0};
    std::atomic<uint64_t> m_samples{0};
    std::atomic<size_t> m_filesDone{0};
    std::mutex m_mutex; // guards the output and the fields below
    Clock::time_point m_last;
};

/// Counts the bytes of one file read so far into a progress line, from the reader's position.
class CFileBytes {
public:
    explicit CFileBytes(CFileSetProgress& progress) : m_progress(progress) { }
    /// The reader is at `position` now.
    void At(uint64_t position)
    {
        if (position > m_counted) {
            m_progress.AddBytes(position - m_counted);
            m_counted = position;
        }
    }

private:
    CFileSetProgress& m_progress;
    uint64_t m_counted = 0;
};

/// The sum of the files' lengths (files that cannot be looked at count 0).
uint64_t TotalLength(const QStringList& files);

} // namespace tool

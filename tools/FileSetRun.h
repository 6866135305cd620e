#pragma once
// Working through the files of a data set: several files at a time on worker threads, and one
// progress line for all of them ("stats: 3 of 12 files, 41%, 120,345 samples, 6 s left").

#include "PageReader.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tool {

/// Calls work(index, worker) once for each index from 0 to count - 1, on up to `threads`
/// threads (worker numbers 0 to threads - 1; one thread works in the caller's thread). Indexes
/// are taken in order, so the first files finish first. An exception from work stops the others
/// from taking more and is raised here once all have stopped.
void ForEachFile(size_t count, int threads, const std::function<void(size_t index, int worker)>& work);

/// The problems a report lists in full for a file; any more are only counted, so that memory
/// stays bounded on a file damaged in every record.
constexpr size_t kListedProblems = 10000;
/// Adds `problems` to a file's `listed` ones (up to kListedProblems) and to its `count`.
void KeepProblems(const std::vector<CTcsProblem>& problems, std::vector<CTcsProblem>& listed, int64_t& count);

/// The threads to use when the user asked for `requested` (0: one a core), 1 to 64.
int WorkerThreads(long long requested);
/// The threads to use for `files` files when the user asked for `requested` (0: one a core).
int FileThreads(size_t files, long long requested);

/// Progress of work on several files, shown on standard error only when it is a terminal, at
/// most a few times a second. Safe to call from any thread.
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

/// The sum of the files' lengths (files that cannot be looked at count 0).
uint64_t TotalLength(const QStringList& files);

} // namespace tool

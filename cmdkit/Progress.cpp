/*
 * Adds up counts from several threads and redraws a progress line from them. The counting methods
 * change atomic counters without the mutex and then call Show, which limits how often it draws;
 * the mutex covers the drawing and the time of the last one. Finish also runs from the destructor.
 */
#include "Progress.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "Translation.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(250);
}

uint64_t TotalLength(const QStringList& files)
{
    uint64_t total = 0;
    for (const QString& file : files) {
        struct stat st { };
        if (::stat(EncodeFileName(file).constData(), &st) == 0 && S_ISREG(st.st_mode))
            total += static_cast<uint64_t>(st.st_size);
    }
    return total;
}

// The last drawing is set one interval before the start, so the first count is drawn at once.
CFileSetProgress::CFileSetProgress(std::string label, size_t files, uint64_t totalBytes)
    : m_label(Translate("Progress", label.c_str()).toStdString()), m_files(files), m_totalBytes(totalBytes),
      m_enabled(isatty(STDERR_FILENO) == 1), m_start(Clock::now()), m_last(m_start - kInterval)
{
}

CFileSetProgress::~CFileSetProgress() { Finish(); }

void CFileSetProgress::AddBytes(uint64_t bytes)
{
    m_bytes += bytes;
    Show();
}

void CFileSetProgress::AddSamples(uint64_t samples)
{
    m_samples += samples;
    Show();
}

void CFileSetProgress::FileDone()
{
    ++m_filesDone;
    Show();
}

void CFileSetProgress::Show()
{
    if (!m_enabled)
        return;
    // A thread that finds another one drawing goes on with its work; its count is already in the
    // atomics for a later drawing.
    const std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    const auto now = Clock::now();
    if (now - m_last < kInterval)
        return;
    m_last = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    // Capped, since files that TotalLength counts as 0 may still deliver bytes; the time left
    // would otherwise turn negative.
    const double done = static_cast<double>(std::min<uint64_t>(m_bytes, m_totalBytes));
    const double share = m_totalBytes ? done / static_cast<double>(m_totalBytes) : 1.0;
    // Assumes the speed so far holds: a quarter done after 10 s gives 10 x 0.75 / 0.25 = 30 s
    // left.
    const double left = share > 0 ? seconds * (1 - share) / share : 0;
    const QString line = Translate("Progress", "%1: %2 of %3 file(s), %4%, %5 sample(s), %6 s left")
                             .arg(QString::fromStdString(m_label))
                             .arg(m_filesDone.load())
                             .arg(m_files)
                             .arg(static_cast<int>(100 * share), 3)
                             .arg(static_cast<unsigned long long>(m_samples.load()))
                             .arg(left, 0, 'f', 0);
    ShowProgressLine(line);
}

void CFileSetProgress::Finish()
{
    const std::lock_guard lock(m_mutex);
    ClearProgressLine();
}

} // namespace tool

/*
 * Works out percentage, speed and time left from the running count given to Update, and shows them
 * as one line that Finish clears. The destructor calls Finish too, so the line also goes when an
 * exception ends the work.
 */
#include "Progress.h"
#include "ToolCommon.h"

#include "Translation.h"

#include <cstdio>
#include <unistd.h>

namespace tool {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(250);
}

// m_last begins at m_start, so work shorter than one interval shows no line at all.
Progress::Progress(std::string label, uint64_t total, std::string unit)
    : m_label(Translate("Progress", label.c_str()).toStdString()), m_unit(std::move(unit)), m_total(total),
      m_enabled(isatty(STDERR_FILENO) == 1), m_start(Clock::now()), m_last(m_start)
{
}

Progress::~Progress() { Finish(); }

void Progress::Update(uint64_t done)
{
    if (!m_enabled)
        return;
    const auto now = Clock::now();
    if (now - m_last < kInterval)
        return;
    m_last = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const bool bytes = m_unit == "MiB";
    const double scale = bytes ? 1.0 / (1024 * 1024) : 1.0;
    const double rate = seconds > 0 ? done * scale / seconds : 0;
    // The test m_total > done keeps the unsigned subtraction from wrapping when an estimated total
    // is too low. With 460 of 1024 MiB done in 2 s, the rate is 230 and about 2 s are left.
    const double left = rate > 0 && m_total > done ? (m_total - done) * scale / rate : 0;
    const int percent = m_total ? static_cast<int>(100.0 * done / m_total) : 100;
    const QString line = Translate("Progress", "%1: %2% (%3 of %4 %5), %6 %5/s, %7 s left")
                             .arg(QString::fromStdString(m_label))
                             .arg(percent, 3)
                             .arg(done * scale, 0, 'f', 0)
                             .arg(m_total * scale, 0, 'f', 0)
                             .arg(QString::fromStdString(m_unit))
                             .arg(rate, 0, 'f', 1)
                             .arg(left, 0, 'f', 0);
    ShowProgressLine(line);
}

void Progress::Finish() { ClearProgressLine(); }

} // namespace tool

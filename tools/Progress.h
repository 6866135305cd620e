#pragma once
// Progress of long work on standard error, only when it is a terminal, at most a few times a
// second: "label: 45% (460 of 1024 MiB), 1.2 GiB/s, 1 s left".

#include <chrono>
#include <cstdint>
#include <string>

namespace tool {

class Progress {
public:
    /// label: an English text marked with QT_TRANSLATE_NOOP("Progress", ...), shown in the user's
    /// language. unit: "MiB" shows bytes as MiB; anything else is printed after plain counts.
    Progress(std::string label, uint64_t total, std::string unit);
    ~Progress();
    void Update(uint64_t done);
    /// For work whose size is known better as it goes (an estimate from the bytes read).
    void SetTotal(uint64_t total) { m_total = total; }
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    std::string m_label;
    std::string m_unit;
    uint64_t m_total;
    bool m_enabled;
    Clock::time_point m_start;
    Clock::time_point m_last;
};

} // namespace tool

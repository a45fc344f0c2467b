#pragma once

// The process's memory as the kernel counts it (/proc/self/status), for the benchmarks' figures
// per byte: the resident set, and the peak growth over a span of work.

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

namespace bench {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), or -1.
inline long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        long value = 0;
        if (name == field && status >> value)
            return value;
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// The peak growth of the resident set over the resident set at start(), in KiB: start() resets
// the kernel's high-water mark (writing 5 to /proc/self/clear_refs). Where the kernel refuses
// the reset, nothing is measured.
class PeakResident
{
public:
    bool start()
    {
        std::ofstream reset("/proc/self/clear_refs");
        m_base = (reset << "5" << std::flush) ? std::optional(statusKiB("VmRSS:")) : std::nullopt;
        return m_base.has_value();
    }
    bool measured() const { return m_base.has_value(); }
    // The peak growth since start(), and the largest such peak over the calls.
    std::optional<long> stop()
    {
        if (!m_base)
            return std::nullopt;
        const long peak = statusKiB("VmHWM:") - *m_base;
        m_largest = std::max(m_largest, peak);
        return peak;
    }
    long largestKiB() const { return m_largest; }
    // The resident set now, over the one at start().
    std::optional<long> residentGrowthKiB() const
    {
        return m_base ? std::optional(statusKiB("VmRSS:") - *m_base) : std::nullopt;
    }

private:
    std::optional<long> m_base;
    long m_largest = 0;
};

} // namespace bench

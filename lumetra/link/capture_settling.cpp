#include "link/capture_settling.h"

namespace lumetra {

std::optional<qint64> CaptureSettling::dueAt() const
{
    if (!m_lastArrivalMs)
        return std::nullopt;
    return *m_lastArrivalMs + m_settleMs;
}

// Still for exactly the settling time is still enough: a piece that comes at that very moment
// is too late for the capture and opens it again.
bool CaptureSettling::hasSettled(qint64 nowMs) const
{
    return m_lastArrivalMs && nowMs - *m_lastArrivalMs >= m_settleMs;
}

} // namespace lumetra

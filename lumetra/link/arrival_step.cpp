#include "link/arrival_step.h"

#include "link/host_protocol.h"

namespace lumetra {

ArrivalStep::Outcome ArrivalStep::arrive(const QByteArray &bytes, qint64 nowMs)
{
    Outcome outcome;
    if (bytes.isEmpty())
        return outcome;
    if (m_waitingByte) {
        if (nowMs - *m_lastArrivalMs < runGapMs) {
            // More came within the gap: the waiting byte was the start of a run.
            outcome.data.append(*m_waitingByte);
            outcome.data.append(bytes);
            m_waitingByte.reset();
            m_lastArrivalMs = nowMs;
            return outcome;
        }
        // The wait was over before this arrival was looked at: the byte stood alone.
        outcome = settle(nowMs);
    }
    const bool followsClosely = m_lastArrivalMs && nowMs - *m_lastArrivalMs < runGapMs;
    m_lastArrivalMs = nowMs;
    if (bytes.size() >= 2 || followsClosely)
        outcome.data = bytes;
    else
        m_waitingByte = bytes.front();
    return outcome;
}

std::optional<qint64> ArrivalStep::decisionDue() const
{
    if (!m_waitingByte)
        return std::nullopt;
    return *m_lastArrivalMs + runGapMs;
}

ArrivalStep::Outcome ArrivalStep::settle(qint64 nowMs)
{
    Outcome outcome;
    const std::optional<qint64> due = decisionDue();
    if (!due || nowMs < *due)
        return outcome;
    const char alone = *m_waitingByte;
    outcome.acknowledged = protocol::isAcknowledgement({&alone, 1});
    m_waitingByte.reset();
    return outcome;
}

ArrivalStep::Outcome ArrivalStep::discardWaiting(qint64 nowMs)
{
    const Outcome outcome = settle(nowMs);
    m_waitingByte.reset();
    return outcome;
}

} // namespace lumetra

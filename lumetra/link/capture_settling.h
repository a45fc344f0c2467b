#pragma once

// When a learned code has arrived. The host sends a capture in pieces with nothing that marks
// its end, so a capture counts as arrived once data came and nothing more followed for the
// settling time: long beside the gaps between the pieces of one capture, short beside the time
// a user takes to press the next key.

#include <QtGlobal>

#include <optional>

namespace lumetra {

class CaptureSettling
{
public:
    static constexpr qint64 defaultSettleMs = 500;

    explicit CaptureSettling(qint64 settleMs = defaultSettleMs)
        : m_settleMs(settleMs)
    {}

    qint64 settleMs() const { return m_settleMs; }

    // A run of data at nowMs (a clock that never goes back). Data after the capture had counted
    // as arrived belongs to it as well: it is open again until this run has settled.
    void arrive(qint64 nowMs) { m_lastArrivalMs = nowMs; }
    // The receive box was emptied: nothing has come yet.
    void reset() { m_lastArrivalMs.reset(); }

    bool hasData() const { return m_lastArrivalMs.has_value(); }
    // When the capture counts as arrived unless more data comes first; none without data.
    std::optional<qint64> dueAt() const;
    // Data came and nothing more for the whole settling time, up to and including nowMs.
    bool hasSettled(qint64 nowMs) const;

private:
    qint64 m_settleMs;
    std::optional<qint64> m_lastArrivalMs;
};

} // namespace lumetra

#pragma once

// The longest stall of the event loop while it runs: a 1 ms heartbeat timer whose longest gap
// between two beats is the longest time the loop did not come round.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace bench {

class StallWatch
{
public:
    StallWatch()
    {
        m_heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_heartbeat, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, now - m_lastBeatNs);
            m_lastBeatNs = now;
        });
    }

    void start()
    {
        m_longestNs = m_lastBeatNs = 0;
        m_clock.start();
        m_heartbeat.start(1);
    }
    // Time since start(), in milliseconds; the heartbeat stops.
    double stop()
    {
        m_heartbeat.stop();
        return m_clock.nsecsElapsed() / 1e6;
    }
    double longestStallMs() const { return m_longestNs / 1e6; }

private:
    QElapsedTimer m_clock;
    QTimer m_heartbeat;
    qint64 m_lastBeatNs = 0;
    qint64 m_longestNs = 0;
};

} // namespace bench

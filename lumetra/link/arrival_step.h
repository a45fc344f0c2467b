#pragma once

// The arrival step's rule, apart from sockets, widgets and clocks: which runs of bytes from the
// host are learned data for the receive box and which single byte is the acknowledgement.
//
// The host sends its learned code in pieces of any size. Arrivals that follow each other
// closely belong to one run of data, so a single byte that comes within runGapMs after other
// data, or is followed by more within runGapMs, is learned data like any other piece. Only a
// byte that arrives alone, with nothing within runGapMs on either side, is a message of its
// own: 00 is the acknowledgement of a channel send, any other byte is dropped. Two or more
// bytes in one arrival are always data.

#include <QByteArray>

#include <optional>

namespace lumetra {

class ArrivalStep
{
public:
    // Arrivals closer together than this, in milliseconds, are one run of data. A host that
    // answers a channel frame with its acknowledgement sends nothing else around it.
    static constexpr qint64 runGapMs = 20;

    // What an arrival, or the end of a wait, decides.
    struct Outcome
    {
        QByteArray data;           // learned data to append, in order of arrival
        bool acknowledged = false; // a lone 00: the last channel send was carried out
    };

    // An arrival of at least one byte at nowMs (a clock that never goes back).
    Outcome arrive(const QByteArray &bytes, qint64 nowMs);

    // When a single byte waits to see whether more follows: the time at which it is decided
    // alone, by settle().
    std::optional<qint64> decisionDue() const;

    // Decides a waiting single byte alone once nowMs has reached decisionDue(); before that,
    // or with nothing waiting, it decides nothing.
    Outcome settle(qint64 nowMs);

    // The receive box is emptied at nowMs (清空接收, 进入学习). A single byte still waiting
    // belongs to the time before and goes, neither data nor acknowledgement; one whose wait was
    // already over by then is decided as settle() decides it. What comes next is decided as
    // before: the emptying is not an arrival and does not end a run.
    Outcome discardWaiting(qint64 nowMs);

private:
    std::optional<qint64> m_lastArrivalMs;
    std::optional<char> m_waitingByte;
};

} // namespace lumetra

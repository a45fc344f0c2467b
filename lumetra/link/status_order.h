#pragma once

// Status bar part 0 shows the text of the latest event. Every text is set as its event happens,
// except the acknowledgement's: its byte waits a run gap to be decided alone, and by then a
// later event (a click on 断 开, a failed ping, a connect attempt) may have set a text of its
// own, which must stay. So each text comes with a stamp of the event that caused it, and a text
// whose event is older than the one behind the text shown is not shown.

#include <QtGlobal>

namespace lumetra {

class StatusOrder
{
public:
    using Stamp = quint64;

    // Marks an event happening now: every later event gets a larger stamp.
    Stamp stamp() { return ++m_lastStamp; }

    // Whether the text of the event stamped cause may be shown; when it may, it is taken as
    // the text shown.
    bool admit(Stamp cause)
    {
        if (cause < m_shownCause)
            return false;
        m_shownCause = cause;
        return true;
    }

private:
    Stamp m_lastStamp = 0;
    Stamp m_shownCause = 0;
};

} // namespace lumetra

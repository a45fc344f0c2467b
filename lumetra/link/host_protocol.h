#pragma once

// The host protocol: raw bytes on the TCP link, without framing, length or terminator. The
// tool, its traffic log and the host simulator name every byte from here.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace lumetra::protocol {

// Tool to host, one byte each.
inline constexpr quint8 learnStart = 0xE0; // enter IR learning mode
inline constexpr quint8 learnStop = 0xE2;  // leave it

// A channel frame: the channel's code, E3 for IR1 up to EA for IR8, followed by the IR data.
inline constexpr int channelCount = 8;
inline constexpr quint8 firstChannelCode = 0xE3;
inline constexpr quint8 lastChannelCode = firstChannelCode + channelCount - 1;

// The code of a channel from 1 to channelCount.
constexpr quint8 channelCode(int channel)
{
    return quint8(firstChannelCode + channel - 1);
}

// The channel whose frame begins with the byte, or 0 when it is no channel code.
constexpr int channelOfCode(quint8 byte)
{
    return byte >= firstChannelCode && byte <= lastChannelCode ? byte - firstChannelCode + 1 : 0;
}

// Host to tool: the acknowledgement of a channel send is the byte 00 standing alone. Any other
// run of bytes, and 00 among other bytes, is learned data or a piece of it.
inline constexpr quint8 acknowledgement = 0x00;

// Whether a run of bytes that stood alone is the acknowledgement.
inline bool isAcknowledgement(QByteArrayView alone)
{
    return alone.size() == 1 && quint8(alone.front()) == acknowledgement;
}

// A one-byte message as it is written to the link.
inline QByteArray message(quint8 byte)
{
    return QByteArray(1, char(byte));
}

} // namespace lumetra::protocol

/*
 * Builds the protocol message for a channel's code and returns its bytes as upper-case hex text.
 */
#include "codec/channel_send.h"

#include "codec/hex_text.h"

namespace lumetra {

QByteArray ChannelCodeText(int channel)
{
    Q_ASSERT(channel >= 1 && channel <= protocol::channelCount);
    return BytesToHexText(protocol::message(protocol::channelCode(channel)));
}

} // namespace lumetra

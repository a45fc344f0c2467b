#pragma once

// The channel buttons: each sends the send box's IR code out of its channel when the link is
// not down, and puts the same frame on the clipboard as the central-control code.

#include "codec/channel_send.h"

#include <QObject>

#include <array>

class QAbstractButton;
class QPlainTextEdit;

namespace lumetra {

class HostLink;

// The window's controls the channel step works with; the panel does not own them.
struct ChannelControls
{
    QAbstractButton *connectButton = nullptr; // its caption is the link state
    std::array<QAbstractButton *, protocol::channelCount> channelButtons{};
    QPlainTextEdit *sendBox = nullptr;
    QAbstractButton *copyCodeBox = nullptr; // ticked: escaped form, else the spaced form
};

class ChannelPanel : public QObject
{
    Q_OBJECT

public:
    ChannelPanel(HostLink &link, const ChannelControls &controls, ChannelMemory &memory,
                 QObject *parent = nullptr);

    // The channel step for channel 1 to 8.
    void runChannelStep(int channel);
    // The channel step with a code of the caller's in place of the send box's text, for the
    // test sends of 批量学习: the caption is remembered and the frame sent as a click does, and
    // the send box and the clipboard keep what the user put there.
    void sendTestCode(int channel, const QByteArray &irText);

    // Sends the bytes of the hex text unless the connect button reads "连接".
    void SendHexIfConnected(const QByteArray &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Steps 1 to 3 of the channel step; the text behind the channel code is irText. Gives the
    // frame's text for the clipboard.
    QByteArray sendFrame(int channel, const QByteArray &irText);

    HostLink &m_link;
    ChannelControls m_controls;
    ChannelMemory &m_memory;
};

} // namespace lumetra

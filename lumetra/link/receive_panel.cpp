#include "link/receive_panel.h"

#include "codec/channel_send.h"
#include "codec/hex_text.h"
#include "gbk/gbk_text.h"
#include "link/host_link.h"
#include "link/host_protocol.h"
#include "link/receive_view.h"

#include <QAbstractButton>

namespace lumetra {

ReceivePanel::ReceivePanel(HostLink &link, const ReceiveControls &controls,
                           const ChannelMemory &memory, StatusOrder &statusOrder,
                           std::function<void(const QString &, StatusOrder::Stamp)> setStatusText,
                           QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_controls(controls)
    , m_memory(memory)
    , m_statusOrder(statusOrder)
    , m_setStatusText(std::move(setStatusText))
{
    connect(m_controls.learnStartButton, &QAbstractButton::clicked, this,
            &ReceivePanel::startLearning);
    connect(m_controls.learnStopButton, &QAbstractButton::clicked, this,
            &ReceivePanel::stopLearning);
    connect(m_controls.clearReceiveButton, &QAbstractButton::clicked, this,
            &ReceivePanel::clearReceived);
    connect(&m_link, &HostLink::dataArrived, this, &ReceivePanel::handleArrival);

    m_clock.start();
    m_decisionTimer.setSingleShot(true);
    m_decisionTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_decisionTimer, &QTimer::timeout, this, &ReceivePanel::decideSingleByte);
}

QByteArray ReceivePanel::receivedText() const
{
    return gbk::fromEditorText(m_controls.receiveBox->toPlainText());
}

// The learn buttons do not look at the link: with the link down the send fails silently.
void ReceivePanel::startLearning()
{
    discardSingleByte();
    m_controls.receiveBox->clear();
    m_link.send(protocol::message(protocol::learnStart));
}

void ReceivePanel::stopLearning()
{
    m_link.send(protocol::message(protocol::learnStop));
}

void ReceivePanel::clearReceived()
{
    discardSingleByte();
    m_controls.receiveBox->clear();
}

// A single byte that waits belongs to the time before the box was emptied: it neither shows up
// after the emptying nor acknowledges anything.
void ReceivePanel::discardSingleByte()
{
    apply(m_arrivalStep.discardWaiting(m_clock.elapsed()));
    scheduleDecision();
}

void ReceivePanel::handleArrival(const QByteArray &bytes)
{
    const StatusOrder::Stamp arrival = m_statusOrder.stamp();
    // An acknowledgement decided here is that of the byte that waited before this arrival.
    apply(m_arrivalStep.arrive(bytes, m_clock.elapsed()));
    if (holdsSingleByte())
        m_singleByteArrival = arrival;
    scheduleDecision();
}

void ReceivePanel::decideSingleByte()
{
    apply(m_arrivalStep.settle(m_clock.elapsed()));
    scheduleDecision();
}

// A single byte that stood alone is the acknowledgement when it is 00 and is dropped
// otherwise; everything else is learned data, even when it starts with 00.
void ReceivePanel::apply(const ArrivalStep::Outcome &outcome)
{
    if (outcome.acknowledged) {
        m_setStatusText(gbk::toUnicode(gbk::fromUnicode(QStringLiteral("操作状态：")) +
                                       m_memory.lastCaption +
                                       gbk::fromUnicode(QStringLiteral("送成功！"))),
                        m_singleByteArrival);
    }
    if (!outcome.data.isEmpty())
        m_controls.receiveBox->appendAtEnd(QString::fromLatin1(BytesToHexText(outcome.data)));
}

void ReceivePanel::scheduleDecision()
{
    if (const std::optional<qint64> due = m_arrivalStep.decisionDue())
        m_decisionTimer.start(int(std::max<qint64>(0, *due - m_clock.elapsed())));
    else
        m_decisionTimer.stop();
}

} // namespace lumetra

#pragma once

// Learning and the receive path: the learn buttons send their one-byte commands, and every
// run of bytes from the host becomes either the acknowledgement's status text or hex text at
// the end of the receive box (ArrivalStep says which).

#include "link/arrival_step.h"
#include "link/status_order.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QAbstractButton;

namespace lumetra {

class HostLink;
class ReceiveView;
struct ChannelMemory;

struct ReceiveControls
{
    QAbstractButton *learnStartButton = nullptr;
    QAbstractButton *learnStopButton = nullptr;
    QAbstractButton *clearReceiveButton = nullptr;
    ReceiveView *receiveBox = nullptr;
};

class ReceivePanel : public QObject
{
    Q_OBJECT

public:
    // The acknowledgement's status text goes to setStatusText with the stamp its byte got from
    // statusOrder on arrival.
    ReceivePanel(HostLink &link, const ReceiveControls &controls, const ChannelMemory &memory,
                 StatusOrder &statusOrder,
                 std::function<void(const QString &, StatusOrder::Stamp)> setStatusText,
                 QObject *parent = nullptr);

    // The receive box's text as GBK, line breaks CR LF. An arrival is in the box as soon as its
    // handler has run, except a single byte held back while it waits to see whether more data
    // follows it (holdsSingleByte).
    QByteArray receivedText() const;

    // True while a single byte from the host waits to see whether more data follows it.
    bool holdsSingleByte() const { return m_arrivalStep.decisionDue().has_value(); }

public slots:
    void startLearning();
    void stopLearning();
    void clearReceived();
    void handleArrival(const QByteArray &bytes);

private:
    void decideSingleByte();
    void apply(const ArrivalStep::Outcome &outcome);
    void scheduleDecision();
    void discardSingleByte();

    HostLink &m_link;
    ReceiveControls m_controls;
    const ChannelMemory &m_memory;
    StatusOrder &m_statusOrder;
    std::function<void(const QString &, StatusOrder::Stamp)> m_setStatusText;
    ArrivalStep m_arrivalStep;
    // When the single byte that waits arrived.
    StatusOrder::Stamp m_singleByteArrival = 0;
    QElapsedTimer m_clock;
    QTimer m_decisionTimer;
};

} // namespace lumetra

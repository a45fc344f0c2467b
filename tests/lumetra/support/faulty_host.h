#pragma once

// A host controller on 127.0.0.1 that misbehaves on purpose, for the fault tests and their
// benchmark. It never blocks the event loop it shares with the window: what it does when the
// window connects is a script run from the newConnection signal, and every write is queued.

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <sys/socket.h>

namespace lumetra::test {

class FaultyHost
{
public:
    // Runs with the host's side of each connection the window makes.
    using Script = std::function<void(QTcpSocket *client)>;

    explicit FaultyHost(Script onConnection = {})
        : m_onConnection(std::move(onConnection))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                // Each write goes out as its own segment, so pieces reach the window apart.
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                m_client = client;
                if (m_onConnection)
                    m_onConnection(client);
            }
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }
    // The last connection accepted, or none yet.
    QTcpSocket *client() const { return m_client; }

    // Ends the connection with a reset instead of the orderly close: no lingering, so the
    // kernel sends RST and drops whatever it still had to send.
    static void reset(QTcpSocket *client)
    {
        const linger noLinger{1, 0};
        ::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger,
                     sizeof noLinger);
        client->abort();
    }

    // A port on which nothing listens: one that was free a moment ago.
    static quint16 closedPort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        return probe.serverPort();
    }

private:
    Script m_onConnection;
    QTcpServer m_server;
    QTcpSocket *m_client = nullptr;
};

// The ways a host misbehaves that the fault matrix and its benchmark put the window through.
enum class Fault {
    Refused,
    ClosedAtOnce,
    ClosedMidCode,
    ReplySplitAnywhere,
    Flood,
    HandshakeNeverEndsWindowClosed,
    HandshakeNeverEndsTimedOut,
    ResetAtOnce,
    ResetAfterPartOfACode,
};

constexpr qsizetype faultFloodBytes = 10 * 1024 * 1024;
// The connect time-out the window is given for a handshake that never ends.
constexpr int faultConnectTimeoutMs = 500;

// A learned code as a host sends it: 48 bytes, 00 among them.
inline QByteArray faultLearnedCode()
{
    QByteArray code;
    for (int i = 0; i < 48; ++i)
        code.append(char(i % 7 == 0 ? 0 : 0x11 * (i % 15) + i));
    return code;
}

inline QByteArray faultFlood()
{
    QByteArray flood(faultFloodBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < flood.size(); ++i)
        flood[i] = char(i * 131 + i / 251);
    return flood;
}

// What the host does once the window has connected; nothing for the faults that happen before
// a connection or are played by the test itself.
inline FaultyHost::Script scriptFor(Fault fault)
{
    switch (fault) {
    case Fault::ClosedAtOnce:
        return [](QTcpSocket *client) { client->disconnectFromHost(); };
    case Fault::ClosedMidCode:
        return [](QTcpSocket *client) {
            client->write(faultLearnedCode().first(20));
            client->disconnectFromHost();
        };
    case Fault::Flood:
        return [](QTcpSocket *client) { client->write(faultFlood()); };
    case Fault::ResetAtOnce:
        return [](QTcpSocket *client) { FaultyHost::reset(client); };
    case Fault::ResetAfterPartOfACode:
        return [](QTcpSocket *client) { client->write(faultLearnedCode().first(10)); };
    default:
        return {};
    }
}

} // namespace lumetra::test

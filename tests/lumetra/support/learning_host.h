#pragma once

// A host controller on 127.0.0.1 for the tests of 批量学习: it answers every learning start
// command (E0) with the next capture of its script, each capture written in its pieces, and
// acknowledges every channel frame (E3 to EA) with 00. The captures hold no byte from E0 to EA,
// so that a byte of the stream says what it is without any framing. It keeps every byte it
// received.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace lumetra::test {

class LearningHost
{
public:
    // A capture as the host writes it: its pieces in order.
    using Capture = QList<QByteArray>;

    // The last capture of the script answers every E0 after it. pieceGapMs is the time between
    // the pieces of a capture.
    explicit LearningHost(QList<Capture> script, int pieceGapMs = 0)
        : m_script(std::move(script))
        , m_pieceGapMs(pieceGapMs)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                // Each write goes out as its own segment, so pieces reach the window apart.
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                m_client = client;
                QObject::connect(client, &QTcpSocket::readyRead, client,
                                 [this, client] { readFrom(client); });
            }
        });
    }

    // A script of one capture in one piece for every E0.
    static QList<Capture> onePieceEach(const QList<QByteArray> &codes)
    {
        QList<Capture> script;
        for (const QByteArray &code : codes)
            script.append(Capture{code});
        return script;
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

    QByteArray received() const { return m_received; }
    qsizetype count(char byte) const { return m_received.count(byte); }
    qsizetype learnStarts() const { return count(char(0xE0)); }
    qsizetype learnStops() const { return count(char(0xE2)); }

    // The host closes the connection.
    void closeConnection()
    {
        if (m_client)
            m_client->disconnectFromHost();
    }

private:
    void readFrom(QTcpSocket *client)
    {
        const QByteArray bytes = client->readAll();
        m_received += bytes;
        for (const char byte : bytes) {
            const auto value = static_cast<unsigned char>(byte);
            if (value == 0xE0)
                answerLearnStart(client);
            else if (value >= 0xE3 && value <= 0xEA)
                client->write(QByteArray(1, '\0'));
        }
    }

    void answerLearnStart(QTcpSocket *client)
    {
        if (m_script.isEmpty())
            return;
        const Capture capture = m_script.size() > 1 ? m_script.takeFirst() : m_script.first();
        QPointer<QTcpSocket> socket(client);
        for (qsizetype i = 0; i < capture.size(); ++i) {
            QTimer::singleShot(int(i) * m_pieceGapMs, client, [socket, piece = capture.at(i)] {
                if (socket)
                    socket->write(piece);
            });
        }
    }

    QList<Capture> m_script;
    int m_pieceGapMs;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_received;
};

} // namespace lumetra::test

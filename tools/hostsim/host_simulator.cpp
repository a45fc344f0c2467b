/*
 * Serves a TCP port that plays the host end of the link protocol and logs every received run of
 * bytes as spaced hex. Each run is dispatched on its first byte. learnStart answers with either a
 * canned code sent in two timed fragments or a flood of patterned bytes, and learnStop is only
 * logged. Channel frames can be acknowledged and can close the connection once. Sockets are owned
 * by the simulator and deleted later after they disconnect, and all output goes through print to
 * the given text stream.
 */
#include "host_simulator.h"

#include "link/host_protocol.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace hostsim {

namespace protocol = lumetra::protocol;

namespace {

// Number of bytes of the 48-byte learned code sent in the first write. The remaining 26 follow
// after fragmentGapMs.
constexpr qsizetype firstFragmentSize = 22;

} // namespace

QByteArray learnedCode()
{
    // A made-up carrier/timing record: header, a few timing pairs and a bit pattern. The
    // tool treats it as opaque; it only has to be long enough to come in fragments.
    static const unsigned char code[] = {0x26, 0x00, 0x30, 0x00, 0x6E, 0x22, 0x11, 0x04, 0x02, 0x31,
                                         0x02, 0x2F, 0x06, 0x8F, 0x02, 0x31, 0x5A, 0xA5, 0x00, 0xFF,
                                         0x10, 0xEF, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x01, 0x01,
                                         0x02, 0x02, 0x01, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x02,
                                         0x9C, 0x40, 0x23, 0x11, 0x02, 0x31, 0x00, 0x7D};
    // sizeof gives the length in bytes because code is an array, not a pointer.
    return QByteArray(reinterpret_cast<const char *>(code), sizeof code);
}

// Formats each byte as two uppercase hex digits, separated by spaces. For example, 0x6E takes
// digits[6] and digits[14] to give "6E", and the bytes 0x26 0x00 become "26 00".
QString spacedHex(const QByteArray &bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        if (i > 0)
            out += QLatin1Char(' ');
        out += QLatin1Char(digits[value >> 4]);
        out += QLatin1Char(digits[value & 0x0F]);
    }
    return out;
}

HostSimulator::HostSimulator(const Options &options, QTextStream &log, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_log(log)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HostSimulator::acceptConnections);
}

bool HostSimulator::listen()
{
    if (!m_server.listen(m_options.listenAddress, m_options.port))
        return false;
    print(QStringLiteral("listening on %1:%2")
              .arg(m_server.serverAddress().toString())
              .arg(m_server.serverPort()));
    return true;
}

void HostSimulator::acceptConnections()
{
    // One newConnection signal can stand for several pending connections, so this loop drains them
    // until nextPendingConnection returns null.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Reparenting ties each socket's lifetime to the simulator rather than to the server.
        socket->setParent(this);
        print(QStringLiteral("client %1:%2 connected")
                  .arg(socket->peerAddress().toString())
                  .arg(socket->peerPort()));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            print(QStringLiteral("client disconnected"));
            // deleteLater waits for the event loop, because the socket is still emitting
            // disconnected at this point.
            socket->deleteLater();
        });
    }
}

void HostSimulator::readFrom(QTcpSocket *socket)
{
    const QByteArray run = socket->readAll();
    if (run.isEmpty())
        return;
    print(QStringLiteral("received %1").arg(spacedHex(run)));

    // The tool sends each command in one write, so a run starts with its command byte.
    const auto command = static_cast<quint8>(run[0]);
    if (command == protocol::learnStart) {
        print(QStringLiteral("learning started"));
        if (m_options.floodBytes > 0)
            sendFlood(socket);
        else
            sendLearnedCode(socket);
    } else if (command == protocol::learnStop) {
        print(QStringLiteral("learning stopped"));
    } else if (const int channel = protocol::channelOfCode(command)) {
        print(QStringLiteral("channel %1 frame, %2 data bytes").arg(channel).arg(run.size() - 1));
        if (m_options.acknowledge) {
            socket->write(protocol::message(protocol::acknowledgement));
            print(QStringLiteral("sent 00"));
        }
        if (m_options.closeAfterNextFrame) {
            // Cleared before disconnecting, so only the first frame after the option is set closes
            // a connection.
            m_options.closeAfterNextFrame = false;
            print(QStringLiteral("closing the connection"));
            socket->disconnectFromHost();
        }
    } else {
        print(QStringLiteral("unknown command"));
    }
}

void HostSimulator::sendLearnedCode(QTcpSocket *socket)
{
    // The timers can fire after the client has disconnected and its socket has been deleted.
    // QPointer then reads as null, and both callbacks return without writing.
    QPointer<QTcpSocket> guarded(socket);
    const QByteArray code = learnedCode();
    QTimer::singleShot(m_options.learnDelayMs, this, [this, guarded, code] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray first = code.left(firstFragmentSize);
        guarded->write(first);
        // Flushing pushes the first fragment out before the gap, so the two parts do not go out as
        // one write.
        guarded->flush();
        print(QStringLiteral("sent %1").arg(spacedHex(first)));
        QTimer::singleShot(m_options.fragmentGapMs, this, [this, guarded, code] {
            if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
                return;
            const QByteArray rest = code.mid(firstFragmentSize);
            guarded->write(rest);
            print(QStringLiteral("sent %1").arg(spacedHex(rest)));
        });
    });
}

void HostSimulator::sendFlood(QTcpSocket *socket)
{
    // Uninitialized skips zero-filling because the loop sets every byte: 1, 8, 15 and so on,
    // wrapping modulo 256.
    QByteArray flood(m_options.floodBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < flood.size(); ++i)
        flood[i] = static_cast<char>((i * 7 + 1) & 0xFF);
    socket->write(flood);
    print(QStringLiteral("sent %1 flood bytes").arg(flood.size()));
}

void HostSimulator::print(const QString &line)
{
    // Qt::endl also flushes the stream, so each line appears as soon as it is logged.
    m_log << line << Qt::endl;
}

} // namespace hostsim

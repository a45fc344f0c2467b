#pragma once

// Lumetra's real main window, offscreen, on a settings file of its own and a pinger that always
// answers, connected the way a user connects it to a host played by a loopback listener.

#include "link/host_link.h"
#include "link/receive_view.h"
#include "support/link_test_support.h"
#include "window/control_names.h"
#include "window/ipv4_address_edit.h"
#include "window/main_window.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace bench {

class ConnectedWindow
{
    // First, so that it goes last: the window may still write its settings file on the way out.
    QTemporaryDir m_dir;

public:
    // adjust may change the window's services (the pinger, the liveness period) first.
    explicit ConnectedWindow(const std::function<void(lumetra::WindowServices &)> &adjust = {})
    {
        lumetra::WindowServices services;
        services.settingsPath = m_dir.filePath(QStringLiteral("Lumetra.ini"));
        services.pinger = std::make_shared<lumetra::test::AnsweringPinger>();
        if (adjust)
            adjust(services);
        window = std::make_unique<lumetra::MainWindow>(std::move(services));
        receiveBox = window->findChild<lumetra::ReceiveView *>(lumetra::control::receiveBox);
    }

    template<typename T>
    T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }

    // Types the listener's address and port and clicks 连接; true once both ends have the
    // connection. The host's socket writes each piece at once (no Nagle), so that the benchmark
    // times the window rather than TCP's delayed acknowledgement.
    bool connectToHost()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return false;
        control<lumetra::Ipv4AddressEdit>(lumetra::control::addressBox)
            ->setAddress(QStringLiteral("127.0.0.1"));
        control<QLineEdit>(lumetra::control::portBox)
            ->setText(QString::number(m_server.serverPort()));
        auto *connectButton = control<QAbstractButton>(lumetra::control::connectButton);
        connectButton->click();
        if (!QTest::qWaitFor([&] { return connectButton->text() == QStringLiteral("断 开"); }) ||
            !(m_server.hasPendingConnections() || m_server.waitForNewConnection(5000)))
            return false;
        host = m_server.nextPendingConnection();
        host->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return QTest::qWaitForWindowExposed(window.get());
    }

    std::unique_ptr<lumetra::MainWindow> window;
    lumetra::ReceiveView *receiveBox = nullptr;
    QTcpSocket *host = nullptr;

private:
    QTcpServer m_server;
};

// A run of bytes that is not text, as a host's learned data is.
inline QByteArray floodChunk(qsizetype size)
{
    QByteArray chunk(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 37 + 11);
    return chunk;
}

} // namespace bench

// Pings 127.0.0.1 once through the system pinger and prints "<reply> <socket>": the reply time
// in milliseconds (-1 for none) and 1 or 0 for whether this process could have opened an ICMP
// socket of its own. The pinger test runs it as an unprivileged user.
#include "link/pinger.h"
#include "support/link_test_support.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool socket = lumetra::test::icmpSocketAvailable();
    const int reply = lumetra::makeSystemPinger()->ping(QStringLiteral("127.0.0.1"), 1000);
    std::printf("%d %d\n", reply, socket ? 1 : 0);
    return 0;
}

#include "link/host_protocol.h"

#include <QTest>

using namespace lumetra;

// The tool, its tests and the host simulator all name the protocol's bytes from one header, so
// a wrong value there would go unnoticed by the rest: here they are held to the bytes on the
// wire.
class TestHostProtocol : public QObject
{
    Q_OBJECT

private slots:
    void commandBytes();
    void channelCodes_data();
    void channelCodes();
    void everyByteIsAChannelCodeOnlyInItsRange();
    void acknowledgement_data();
    void acknowledgement();
};

void TestHostProtocol::commandBytes()
{
    QCOMPARE(protocol::message(protocol::learnStart), QByteArray("\xE0", 1));
    QCOMPARE(protocol::message(protocol::learnStop), QByteArray("\xE2", 1));
    QCOMPARE(protocol::message(protocol::acknowledgement), QByteArray(1, '\0'));
}

void TestHostProtocol::channelCodes_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("code");

    QTest::newRow("IR1") << 1 << 0xE3;
    QTest::newRow("IR2") << 2 << 0xE4;
    QTest::newRow("IR3") << 3 << 0xE5;
    QTest::newRow("IR8, the last") << 8 << 0xEA;
}

void TestHostProtocol::channelCodes()
{
    QFETCH(int, channel);
    QFETCH(int, code);

    QCOMPARE(int(protocol::channelCode(channel)), code);
    QCOMPARE(protocol::channelOfCode(quint8(code)), channel);
}

// E3 to EA, and no byte outside them, name a channel, each its own.
void TestHostProtocol::everyByteIsAChannelCodeOnlyInItsRange()
{
    QCOMPARE(protocol::channelCount, 8);
    for (int byte = 0; byte < 256; ++byte) {
        const int channel = protocol::channelOfCode(quint8(byte));
        QCOMPARE(channel != 0, byte >= 0xE3 && byte <= 0xEA);
        if (channel != 0)
            QCOMPARE(int(protocol::channelCode(channel)), byte);
    }
}

void TestHostProtocol::acknowledgement_data()
{
    QTest::addColumn<QByteArray>("alone");
    QTest::addColumn<bool>("acknowledges");

    QTest::newRow("the byte 00") << QByteArray(1, '\0') << true;
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("another single byte") << QByteArray("\x5A") << false;
    QTest::newRow("00 twice") << QByteArray(2, '\0') << false;
    QTest::newRow("00 first of two") << QByteArray("\x00\x01", 2) << false;
    QTest::newRow("00 last of two") << QByteArray("\x01\x00", 2) << false;
}

void TestHostProtocol::acknowledgement()
{
    QFETCH(QByteArray, alone);
    QFETCH(bool, acknowledges);

    QCOMPARE(protocol::isAcknowledgement(alone), acknowledges);
}

QTEST_APPLESS_MAIN(TestHostProtocol)
#include "tst_host_protocol.moc"

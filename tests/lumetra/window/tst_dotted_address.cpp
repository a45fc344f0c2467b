/*
 * Data-driven test of lumetra::readPastedAddress, the strict reader for a pasted dotted address:
 * each row pairs a text with either four numbers or an empty optional, and the one test function
 * compares the reader's result with it. The rows mark the edges: spaces (U+3000 too) around the
 * address and at most one line break in all are accepted, while tabs, a second break, values over
 * 255, four-digit parts, signs, ports, full-width digits and a wrong count of parts are refused.
 */
#include "window/dotted_address.h"

#include <QTest>

#include <array>
#include <optional>

using Numbers = std::optional<std::array<int, 4>>;

// Registering the optional array lets addColumn and QFETCH carry it through QVariant.
Q_DECLARE_METATYPE(Numbers)

class TestDottedAddress : public QObject
{
    Q_OBJECT

private slots:
    void readPastedAddress_data();
    void readPastedAddress();
};

void TestDottedAddress::readPastedAddress_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<Numbers>("numbers");

    const Numbers none;
    const Numbers loopback = std::array{127, 0, 0, 1};
    const Numbers lan = std::array{192, 168, 1, 20};
    QTest::newRow("plain") << QStringLiteral("127.0.0.1") << loopback;
    QTest::newRow("spaces around") << QStringLiteral("  192.168.1.20 ") << lan;
    QTest::newRow("full-width spaces around") << QStringLiteral("\u3000192.168.1.20\u3000") << lan;
    QTest::newRow("LF after, as copied from a terminal") << QStringLiteral("192.168.1.20\n") << lan;
    QTest::newRow("CR LF after") << QStringLiteral("192.168.1.20\r\n") << lan;
    QTest::newRow("lone CR after") << QStringLiteral("192.168.1.20\r") << lan;
    QTest::newRow("LF before") << QStringLiteral("\n192.168.1.20") << lan;
    QTest::newRow("spaces on both sides of the break")
        << QStringLiteral(" 192.168.1.20 \r\n ") << lan;
    // A break on each side counts as two, so the limit is one break in the whole text, wherever
    // the spaces fall.
    QTest::newRow("a break on each side") << QStringLiteral("\n192.168.1.20\n") << none;
    QTest::newRow("two breaks after") << QStringLiteral("192.168.1.20\n\n") << none;
    QTest::newRow("CR LF, then LF") << QStringLiteral("192.168.1.20\r\n\n") << none;
    QTest::newRow("LF, then CR") << QStringLiteral("192.168.1.20\n\r") << none;
    QTest::newRow("tab around: not a space") << QStringLiteral("\t192.168.1.20") << none;
    QTest::newRow("255 in every place")
        << QStringLiteral("255.255.255.255") << Numbers(std::array{255, 255, 255, 255});
    QTest::newRow("256 in the last place") << QStringLiteral("10.1.2.256") << none;
    QTest::newRow("256 in the first place") << QStringLiteral("256.1.2.3") << none;
    // Leading zeros pass as long as each part stays within three digits; "0001" below is refused
    // even though its value is 1.
    QTest::newRow("leading zeros")
        << QStringLiteral("010.001.000.007") << Numbers(std::array{10, 1, 0, 7});
    QTest::newRow("four digits") << QStringLiteral("0001.2.3.4") << none;
    QTest::newRow("three numbers") << QStringLiteral("10.1.2") << none;
    QTest::newRow("five numbers") << QStringLiteral("10.1.2.3.4") << none;
    QTest::newRow("empty number") << QStringLiteral("10..2.3") << none;
    QTest::newRow("dot at the end") << QStringLiteral("10.1.2.3.") << none;
    QTest::newRow("space inside") << QStringLiteral("10. 1.2.3") << none;
    QTest::newRow("port after it") << QStringLiteral("10.1.2.3:8081") << none;
    QTest::newRow("sign") << QStringLiteral("+10.1.2.3") << none;
    // Only ASCII digits count, though the full-width space above is taken as a space.
    QTest::newRow("full-width digits") << QStringLiteral("１０.1.2.3") << none;
    QTest::newRow("host name") << QStringLiteral("host") << none;
    QTest::newRow("one number") << QStringLiteral("12") << none;
    QTest::newRow("only spaces and a break") << QStringLiteral(" \n ") << none;
    QTest::newRow("empty") << QString() << none;
}

void TestDottedAddress::readPastedAddress()
{
    QFETCH(QString, pasted);
    QFETCH(Numbers, numbers);
    QCOMPARE(lumetra::readPastedAddress(pasted), numbers);
}

// No application object is made, as the reader needs no widgets.
QTEST_APPLESS_MAIN(TestDottedAddress)
#include "tst_dotted_address.moc"

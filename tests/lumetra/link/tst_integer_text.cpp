/*
 * Drives lumetra::textToInteger through a table of GBK byte strings and the integer each must
 * give. The rows fix the rules: leading ASCII or full-width space is skipped, and an optional sign
 * is taken. Reading stops at the first non-digit, and full-width digits count as digits. Text
 * without digits gives 0, and values outside int clamp to the int limits.
 */
#include "link/integer_text.h"

#include <QTest>

class TestIntegerText : public QObject
{
    Q_OBJECT

private slots:
    void textToInteger_data();
    void textToInteger();
};

void TestIntegerText::textToInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << QByteArray("476") << 476;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("no digits") << QByteArray("abc") << 0;
    QTest::newRow("digits then letters") << QByteArray("800px") << 800;
    QTest::newRow("leading white space") << QByteArray(" \t 8081") << 8081;
    QTest::newRow("full-width space before") << QByteArray("\xA1\xA1"
                                                           "12")
                                             << 12;
    QTest::newRow("sign") << QByteArray("-20") << -20;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("sign alone") << QByteArray("-") << 0;
    QTest::newRow("full-width digits") << QByteArray("\xA3\xB8\xA3\xB0"
                                                     "1")
                                       << 801;
    // A3 followed by nothing is no digit, so reading ends after the 5 and the result stays 5.
    QTest::newRow("lone A3 at the end") << QByteArray("5\xA3") << 5;
    // Eleven digits do not fit an int, so the result saturates at 2147483647 instead of wrapping;
    // the negative row gives the lowest int.
    QTest::newRow("too large") << QByteArray("99999999999") << 2147483647;
    QTest::newRow("too small") << QByteArray("-99999999999") << int(-2147483648LL);
}

void TestIntegerText::textToInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(lumetra::textToInteger(text), expected);
}

QTEST_APPLESS_MAIN(TestIntegerText)
#include "tst_integer_text.moc"

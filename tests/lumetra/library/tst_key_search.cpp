/*
 * Checks keyNameContains, the substring test on GBK bytes used to filter library rows by key name.
 * An empty search matches any name, ASCII letters match regardless of case, and every other byte
 * must match exactly. Matches start only at character boundaries, so a search never lines up with
 * the second byte of a two-byte GBK character. Neither full-width nor Greek letters are case
 * folded.
 */
#include "library/key_search.h"

#include "gbk/gbk_text.h"

#include <QTest>

using lumetra::keyNameContains;

namespace {

// Encodes a QString as GBK so the rows hold the same bytes the library stores.
QByteArray g(const QString &text)
{
    return gbk::fromUnicode(text);
}

} // namespace

class TestKeySearch : public QObject
{
    Q_OBJECT

private slots:
    void contains_data();
    void contains();
};

void TestKeySearch::contains_data()
{
    QTest::addColumn<QByteArray>("keyName");
    QTest::addColumn<QByteArray>("searched");
    QTest::addColumn<bool>("found");

    QTest::newRow("empty text is in every name") << QByteArray("Power") << QByteArray() << true;
    QTest::newRow("empty text is in an empty name") << QByteArray() << QByteArray() << true;
    QTest::newRow("nothing else is in an empty name") << QByteArray() << QByteArray("a") << false;
    QTest::newRow("start") << QByteArray("Power") << QByteArray("Pow") << true;
    QTest::newRow("middle") << QByteArray("Power") << QByteArray("we") << true;
    QTest::newRow("end") << QByteArray("Power") << QByteArray("er") << true;
    QTest::newRow("whole name") << QByteArray("Power") << QByteArray("Power") << true;
    QTest::newRow("longer than the name") << QByteArray("Pow") << QByteArray("Power") << false;
    // ASCII case is folded in both directions, as this row and the next show.
    QTest::newRow("lower case finds upper") << QByteArray("POWER") << QByteArray("power") << true;
    QTest::newRow("upper case finds lower") << QByteArray("vol+") << QByteArray("VOL+") << true;
    QTest::newRow("mixed case") << QByteArray("TvPower") << QByteArray("vpOW") << true;
    QTest::newRow("not there") << QByteArray("Power") << QByteArray("Mute") << false;
    // Spaces are ordinary bytes: they must match and are never skipped.
    QTest::newRow("a space counts") << QByteArray("Power On") << QByteArray("r O") << true;
    QTest::newRow("no space where the name has one")
        << QByteArray("Power On") << QByteArray("rO") << false;
    QTest::newRow("Chinese") << g(QStringLiteral("电视开机")) << g(QStringLiteral("开机")) << true;
    QTest::newRow("Chinese beside ASCII")
        << g(QStringLiteral("TV音量+")) << g(QStringLiteral("v音")) << true;
    QTest::newRow("other Chinese")
        << g(QStringLiteral("电视开机")) << g(QStringLiteral("关机")) << false;
    // 丂 is 81 40, 丄 81 41 and 乤 81 61: their second bytes are "@", "A" and "a".
    QTest::newRow("never from a second byte")
        << g(QStringLiteral("丂丄")) << QByteArray("@") << false;
    // Folding a to A must not let the search match the second byte of 丄.
    QTest::newRow("never from a second byte, case folded")
        << g(QStringLiteral("丂丄")) << QByteArray("a") << false;
    // x folds to X, but the second bytes of the two characters differ only in case, and those are
    // compared exactly, so no match.
    QTest::newRow("second bytes are not folded")
        << g(QStringLiteral("x丄")) << g(QStringLiteral("X乤")) << false;
    // Full-width letters are two-byte characters, so only their exact bytes match them.
    QTest::newRow("full-width letters match only themselves")
        << g(QStringLiteral("ＴＶ")) << g(QStringLiteral("ｔｖ")) << false;
    QTest::newRow("full-width letters find themselves")
        << g(QStringLiteral("电视ＴＶ")) << g(QStringLiteral("ＴＶ")) << true;
    // Only ASCII letters are folded; a Greek capital and small letter stay different.
    QTest::newRow("Greek letters are not folded")
        << g(QStringLiteral("Ω档")) << g(QStringLiteral("ω")) << false;
}

// Each row passes the key name first and the searched text second.
void TestKeySearch::contains()
{
    QFETCH(QByteArray, keyName);
    QFETCH(QByteArray, searched);
    QFETCH(bool, found);
    QCOMPARE(keyNameContains(keyName, searched), found);
}

QTEST_APPLESS_MAIN(TestKeySearch)
#include "tst_key_search.moc"

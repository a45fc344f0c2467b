/*
 * Checks how keyNamesFromText splits GBK text into one key name per line. It also checks that
 * every built-in key template comes back through that split unchanged. Names are compared as GBK
 * bytes, so expected values are built with gbk::fromUnicode, while the template test encodes its
 * joined keys with gbk::fromEditorText.
 */
#include "gbk/gbk_text.h"
#include "link/key_name_list.h"

#include <QSet>
#include <QTest>

using namespace lumetra;
using namespace Qt::StringLiterals;
using gbk::fromUnicode;

class TestKeyNameList : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void templatesGiveTheirKeysAsNames();
    void usualKeysOfTheDevices();
};

void TestKeyNameList::names_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("names");

    using Names = QList<QByteArray>;
    QTest::newRow("one name a line, LF")
        << fromUnicode(u"电源\n信号源\n音量+"_s)
        << Names{fromUnicode(u"电源"_s), fromUnicode(u"信号源"_s), fromUnicode(u"音量+"_s)};
    QTest::newRow("CR LF as the box gives it")
        << fromUnicode(u"电源\r\n静音\r\n"_s)
        << Names{fromUnicode(u"电源"_s), fromUnicode(u"静音"_s)};
    QTest::newRow("empty lines are skipped") << fromUnicode(u"\n\n上\n\r\n\n下\n"_s)
                                             << Names{fromUnicode(u"上"_s), fromUnicode(u"下"_s)};
    QTest::newRow("a line of spaces, ASCII or full-width, names no key")
        << fromUnicode(u"  \n\u3000\u3000\n \u3000 \n左"_s) << Names{fromUnicode(u"左"_s)};
    QTest::newRow("spaces around a name go, as 加入码库 trims the key-name box")
        << fromUnicode(u"  Power \n\u3000音量-\u3000"_s) << Names{"Power", fromUnicode(u"音量-"_s)};
    QTest::newRow("spaces inside a name stay") << fromUnicode(u"Vol up\n频道\u3000加"_s)
                                               << Names{"Vol up", fromUnicode(u"频道\u3000加"_s)};
    // Only the ASCII space and the full-width space U+3000 are trimmed; tabs on both sides stay in
    // the name.
    QTest::newRow("a tab is no space and stays") << "\tMenu\t"_ba << Names{"\tMenu\t"};
    // A CR only goes when it ends a line; followed by another character it stays inside the name.
    QTest::newRow("a lone CR inside a line stays") << "A\rB\n"_ba << Names{"A\rB"};
    QTest::newRow("names may repeat") << "OK\nOK"_ba << Names{"OK", "OK"};
    QTest::newRow("nothing") << QByteArray() << Names{};
    // A2 0A is no GBK character; the line break still ends the line, and the lone lead byte is
    // the name.
    QTest::newRow("a lead byte before a line break") << "\xA2\nX"_ba << Names{"\xA2", "X"};
}

void TestKeyNameList::names()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, names);
    QCOMPARE(keyNamesFromText(text), names);
}

// Chosen from the list, a template fills the box with one key a line; 开始 must get exactly
// those keys back, so none may be empty, start or end with a space, or lack a GBK form.
void TestKeyNameList::templatesGiveTheirKeysAsNames()
{
    // Five templates, in the order usualKeysOfTheDevices relies on by index: 0 is the television
    // and 2 the air conditioner.
    QCOMPARE(keyTemplates().size(), 5);
    for (const KeyTemplate &keys : keyTemplates()) {
        QVERIFY2(!keys.keys.isEmpty(), qPrintable(keys.device));
        QList<QByteArray> expected;
        for (const QString &key : keys.keys) {
            // A GBK round trip must give the key back, which fails for any character GBK cannot
            // encode.
            QCOMPARE(gbk::toUnicode(gbk::fromUnicode(key)), key);
            expected.append(gbk::fromUnicode(key));
        }
        // A set of the keys having fewer members than the list shows a key listed twice in one
        // template.
        QCOMPARE(QSet<QString>(keys.keys.begin(), keys.keys.end()).size(), keys.keys.size());
        // Joined with LF and split again, the keys must come back exactly and in order, so none
        // may hold a line break or lose anything to trimming.
        QCOMPARE(keyNamesFromText(gbk::fromEditorText(keys.keys.join(u'\n'))), expected);
    }
}

void TestKeyNameList::usualKeysOfTheDevices()
{
    QStringList devices;
    for (const KeyTemplate &keys : keyTemplates())
        devices.append(keys.device);
    // Device names and their order are fixed; at(2) below depends on the air conditioner being
    // third.
    QCOMPARE(devices, (QStringList{u"电视"_s, u"投影仪"_s, u"空调"_s, u"机顶盒"_s, u"功放"_s}));

    const QStringList airConditioner{u"开"_s,    u"关"_s,    u"制冷"_s, u"制热"_s,
                                     u"温度+"_s, u"温度-"_s, u"风速"_s, u"模式"_s};
    // The air conditioner keys must match exactly, order included.
    QCOMPARE(keyTemplates().at(2).keys, airConditioner);

    QStringList television{u"电源"_s, u"信号源"_s, u"音量+"_s, u"音量-"_s, u"静音"_s, u"上"_s,
                           u"下"_s,   u"左"_s,     u"右"_s,    u"确定"_s,  u"返回"_s, u"菜单"_s};
    for (int digit = 0; digit <= 9; ++digit)
        television.append(QString::number(digit));
    // The television template may hold more keys; each one listed here, the digits 0 to 9 as text
    // among them, only needs to be present.
    for (const QString &key : std::as_const(television))
        QVERIFY2(keyTemplates().at(0).keys.contains(key), qPrintable(key));
}

QTEST_APPLESS_MAIN(TestKeyNameList)
#include "tst_key_name_list.moc"

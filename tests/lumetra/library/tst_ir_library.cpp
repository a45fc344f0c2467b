/*
 * Checks the pure rules behind the IR code library buttons, with no widgets. Each data function
 * builds rows of inputs and expected results, and the matching test fetches a row and compares
 * what the library function returns. Byte arrays hold GBK text, so Chinese input goes through g
 * first. QTEST_APPLESS_MAIN runs the slots without an application object.
 */
#include "library/ir_library.h"

#include "gbk/gbk_text.h"

#include <QTest>

using namespace lumetra;

namespace {

// Turns a UTF-16 literal into the GBK bytes the library functions take, so Chinese and full-width
// characters can be written readably in the rows.
QByteArray g(const char16_t *text)
{
    return gbk::fromUnicode(QString::fromUtf16(text));
}

} // namespace

class TestIrLibrary : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void addToLibrary_data();
    void addToLibrary();
    void replaceSelected_data();
    void replaceSelected();
    void renameKey_data();
    void renameKey();
    void compareWithReceived_data();
    void compareWithReceived();
    void replaceKeepsTheKeyName();
};

void TestIrLibrary::messages_data()
{
    QTest::addColumn<LibraryMessage>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    QTest::newRow("learn first") << LibraryMessage::LearnFirst << QStringLiteral("请先学习红外数据")
                                 << QStringLiteral("友情提示");
    QTest::newRow("bad IR data") << LibraryMessage::BadIrData
                                 << QStringLiteral("红外数据错误，请重新录取。")
                                 << QStringLiteral("操作提示");
    QTest::newRow("no library") << LibraryMessage::NoLibrary
                                << QStringLiteral("请先建立红外数据库或者打开现有数据库")
                                << QStringLiteral("友情提示");
    QTest::newRow("no selection") << LibraryMessage::NoSelection
                                  << QStringLiteral("请先选中需要替换的遥控按钮")
                                  << QStringLiteral("友情提示");
}

void TestIrLibrary::messages()
{
    QFETCH(LibraryMessage, message);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(libraryMessageText(message).text, text);
    QCOMPARE(libraryMessageText(message).title, title);
}

// Rows give the receive-box bytes, the key name, the expected check result and, when it is None,
// the entry to be built; entries in failing rows are left empty and never compared.
void TestIrLibrary::addToLibrary_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("keyName");
    QTest::addColumn<LibraryMessage>("message");
    QTest::addColumn<IrCodeEntry>("entry");

    using M = LibraryMessage;
    QTest::newRow("empty receive box")
        << QByteArray() << QByteArray("Power") << M::LearnFirst << IrCodeEntry{};
    QTest::newRow("three bytes are odd")
        << QByteArray("ABC") << QByteArray("Power") << M::BadIrData << IrCodeEntry{};
    // Parity is taken on the raw byte count: 0A1B plus a space is five bytes, so it fails even
    // though the hex digits are even.
    QTest::newRow("one trailing space makes it odd")
        << QByteArray("0A1B ") << QByteArray("Power") << M::BadIrData << IrCodeEntry{};
    QTest::newRow("four hex digits") << QByteArray("0A1B") << QByteArray("Power") << M::None
                                     << IrCodeEntry{"Power", "4", "0A1B"};
    // The length field counts all eight raw bytes, while the data keeps only 0A1B with the outer
    // spaces trimmed.
    QTest::newRow("spaces count in the length, not in the data")
        << QByteArray("  0A1B  ") << QByteArray("Power") << M::None
        << IrCodeEntry{"Power", "8", "0A1B"};
    // Two spaces pass the even-length check, so the entry is built with length 2 and data trimmed
    // to nothing.
    QTest::newRow("two spaces give empty data")
        << QByteArray("  ") << QByteArray("Power") << M::None << IrCodeEntry{"Power", "2", ""};
    // Trimming removes both ASCII and full-width (U+3000) spaces from both ends of the GBK key
    // name.
    QTest::newRow("key name trimmed, full-width spaces too")
        << QByteArray("0A1B") << g(u"\u3000 电视 \u3000") << M::None
        << IrCodeEntry{g(u"电视"), "4", "0A1B"};
    QTest::newRow("empty key name accepted")
        << QByteArray("0A1B") << QByteArray() << M::None << IrCodeEntry{"", "4", "0A1B"};
    // Trimming touches only the ends: the CR LF pair sits inside, so the data keeps it and the
    // length is 6.
    QTest::newRow("CR LF counts two bytes and stays inside the data")
        << QByteArray("0A\r\n1B") << QByteArray("K") << M::None
        << IrCodeEntry{"K", "6", "0A\r\n1B"};
    // Length counts bytes, not characters: two Chinese characters are four GBK bytes.
    QTest::newRow("Chinese text counts two bytes a character")
        << g(u"红外") << QByteArray("K") << M::None << IrCodeEntry{"K", "4", g(u"红外")};
}

// newLibraryEntry is compared only when the check lets the add go on, matching the rows whose
// entry is left empty.
void TestIrLibrary::addToLibrary()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, keyName);
    QFETCH(LibraryMessage, message);
    QFETCH(IrCodeEntry, entry);

    QCOMPARE(checkAddToLibrary(received), message);
    if (message == LibraryMessage::None)
        QCOMPARE(newLibraryEntry(keyName, received), entry);
}

// Each row lets one more check pass than the last, so together they fix the order: empty receive
// box, empty list, no selection, then odd length.
void TestIrLibrary::replaceSelected_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<LibraryMessage>("message");

    using M = LibraryMessage;
    QTest::newRow("empty receive box first") << QByteArray() << 0 << -1 << M::LearnFirst;
    QTest::newRow("empty list before missing selection")
        << QByteArray("ABC") << 0 << -1 << M::NoLibrary;
    QTest::newRow("missing selection before odd length")
        << QByteArray("ABC") << 5 << -1 << M::NoSelection;
    QTest::newRow("odd length") << QByteArray("ABC") << 5 << 1 << M::BadIrData;
    QTest::newRow("checks pass") << QByteArray(" 0C0D ") << 5 << 1 << M::None;
}

void TestIrLibrary::replaceSelected()
{
    QFETCH(QByteArray, received);
    QFETCH(int, rowCount);
    QFETCH(int, selectedRow);
    QFETCH(LibraryMessage, message);
    QCOMPARE(checkReplaceSelected(received, rowCount, selectedRow), message);
}

// Renaming takes no receive-box bytes: only the list size and the selection are checked, the list
// first.
void TestIrLibrary::renameKey_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<LibraryMessage>("message");

    QTest::newRow("empty list, nothing selected") << 0 << -1 << LibraryMessage::NoLibrary;
    QTest::newRow("rows, nothing selected") << 3 << -1 << LibraryMessage::NoSelection;
    QTest::newRow("a row selected") << 3 << 2 << LibraryMessage::None;
}

void TestIrLibrary::renameKey()
{
    QFETCH(int, rowCount);
    QFETCH(int, selectedRow);
    QFETCH(LibraryMessage, message);
    QCOMPARE(checkRenameKey(rowCount, selectedRow), message);
}

// Unlike the add and replace checks, comparing never checks the length, so an odd code is still
// compared.
void TestIrLibrary::compareWithReceived_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<LibraryMessage>("message");

    using M = LibraryMessage;
    QTest::newRow("empty receive box first") << QByteArray() << 0 << -1 << M::LearnFirst;
    // Full-width spaces count as blank here too, so a box of nothing but spaces gives the same
    // message as an empty one.
    QTest::newRow("spaces alone are no code") << g(u" \u3000 ") << 3 << 1 << M::LearnFirst;
    QTest::newRow("empty list before missing selection")
        << QByteArray("0A") << 0 << -1 << M::NoLibrary;
    QTest::newRow("missing selection") << QByteArray("0A") << 3 << -1 << M::NoSelection;
    QTest::newRow("odd length compares") << QByteArray("ABC") << 3 << 1 << M::None;
    QTest::newRow("spaces around a code") << QByteArray(" 0A ") << 3 << 0 << M::None;
}

void TestIrLibrary::compareWithReceived()
{
    QFETCH(QByteArray, received);
    QFETCH(int, rowCount);
    QFETCH(int, selectedRow);
    QFETCH(LibraryMessage, message);
    QCOMPARE(checkCompareWithReceived(received, rowCount, selectedRow), message);
}

// The question quotes the key name. replacedEntry keeps the old name untouched, spaces and all,
// while length and data come from the new receive box as in newLibraryEntry: six raw bytes, with
// the data trimmed to 0C0D.
void TestIrLibrary::replaceKeepsTheKeyName()
{
    QCOMPARE(replaceQuestion(g(u"开机")), g(u"你确定需要替换按键【开机】的红外数据吗？"));
    QCOMPARE(replacedEntry(IrCodeEntry{" TV ", "2", "01"}, " 0C0D "),
             (IrCodeEntry{" TV ", "6", "0C0D"}));
}

QTEST_APPLESS_MAIN(TestIrLibrary)
#include "tst_ir_library.moc"

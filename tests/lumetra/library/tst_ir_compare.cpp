/*
 * Checks how two IR codes written as hex text are compared and reported. compareIrTexts reads each
 * side two characters per byte and ignores letter case; a non-hex character reads as 0 and a
 * trailing odd character is dropped, each oddity raising a flag. classify, equalPermille and
 * describeComparison turn that comparison into a kind, a figure and the Chinese texts the window
 * shows. compareReceiveBoxText must agree with converting the box's text to GBK, trimming it and
 * calling compareIrTexts, except that a long flood is kept only in part. A last test ties
 * mayBeAlike to classify over every pair of lengths up to 60.
 */
#include "library/ir_compare.h"

#include "gbk/gbk_text.h"

#include "support/ir_test_codes.h"

#include <QTest>

using namespace lumetra;
using lumetra::test::code;

namespace {

// Converts a UTF-16 literal to GBK bytes, the encoding in which these tests hand over compared
// texts and key names.
QByteArray g(const char16_t *text)
{
    return gbk::fromUnicode(QString::fromUtf16(text));
}

using Positions = QList<qsizetype>;

} // namespace

class TestIrCompare : public QObject
{
    Q_OBJECT

private slots:
    void comparison_data();
    void comparison();
    void report_data();
    void report();
    void receiveBoxTextReadAsItsGbkBytes_data();
    void receiveBoxTextReadAsItsGbkBytes();
    void floodReportedWhole();
    void lengthsTellWhichCodesCanBeAlike();
};

void TestIrCompare::comparison_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<int>("receivedBytes");
    QTest::addColumn<int>("libraryBytes");
    QTest::addColumn<int>("differing");
    QTest::addColumn<Positions>("firstDifferences");
    QTest::addColumn<int>("permille");
    QTest::addColumn<IrDifference>("kind");
    QTest::addColumn<HexTextFlaws>("receivedFlaws");
    QTest::addColumn<HexTextFlaws>("libraryFlaws");

    using D = IrDifference;
    // The first flag marks a non-hex character and the second an odd character count, as the rows
    // below use them.
    const HexTextFlaws clean;
    const HexTextFlaws odd{false, true};
    const HexTextFlaws nonHex{true, false};
    const HexTextFlaws both{true, true};

    // The rows expect code(n) to give n bytes, and code(n, {p...}) to give the same bytes except
    // at positions p.
    QTest::newRow("identical") << code(4) << code(4) << 4 << 4 << 0 << Positions{} << 1000
                               << D::Identical << clean << clean;
    QTest::newRow("lower case reads as upper case")
        << QByteArray("0a1b") << QByteArray("0A1B") << 2 << 2 << 0 << Positions{} << 1000
        << D::Identical << clean << clean;
    // equalPermille is the equal bytes per thousand of the longer side, rounded down: 3 of 4 gives
    // 750, 10 of 11 gives 909, 44 of 48 gives 916 and 43 of 48 gives 895.
    QTest::newRow("one byte changed") << code(4) << code(4, {3}) << 4 << 4 << 1 << Positions{3}
                                      << 750 << D::Slight << clean << clean;
    // Half as long already counts as much shorter; the three-of-four row below does not.
    QTest::newRow("received a prefix of the library's")
        << code(2) << code(4) << 2 << 4 << 0 << Positions{} << 500 << D::ReceivedMuchShorter
        << clean << clean;
    QTest::newRow("library a prefix of the received")
        << code(48) << code(12) << 48 << 12 << 0 << Positions{} << 250 << D::LibraryMuchShorter
        << clean << clean;
    QTest::newRow("three quarters as long is not much shorter")
        << code(3) << code(4) << 3 << 4 << 0 << Positions{} << 750 << D::Slight << clean << clean;
    QTest::newRow("one byte longer, the rest equal")
        << code(11) << code(10) << 11 << 10 << 0 << Positions{} << 909 << D::Slight << clean
        << clean;
    // These two rows pin where Slight ends: four differing bytes of 48 are still Slight, five are
    // Large.
    QTest::newRow("four of 48 bytes differ")
        << code(48) << code(48, {0, 9, 30, 47}) << 48 << 48 << 4 << Positions{0, 9, 30, 47} << 916
        << D::Slight << clean << clean;
    QTest::newRow("five of 48 bytes differ")
        << code(48) << code(48, {0, 9, 30, 46, 47}) << 48 << 48 << 5 << Positions{0, 9, 30, 46, 47}
        << 895 << D::Large << clean << clean;
    // firstDifferences holds at most eight positions even when more bytes differ.
    QTest::newRow("every byte differs, the first eight listed")
        << code(20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        << code(20) << 20 << 20 << 20 << Positions{0, 1, 2, 3, 4, 5, 6, 7} << 0 << D::Large << clean
        << clean;
    QTest::newRow("odd length drops the last digit")
        << QByteArray("0A1B2") << QByteArray("0A1B") << 2 << 2 << 0 << Positions{} << 1000
        << D::Identical << odd << clean;
    // "0A1" gives one byte and "0A1B2" gives two, so the received side is half as long; both sides
    // carry the odd flag.
    QTest::newRow("odd lengths on both sides")
        << QByteArray("0A1") << QByteArray("0A1B2") << 1 << 2 << 0 << Positions{} << 500
        << D::ReceivedMuchShorter << odd << odd;
    // "ZZ" reads as 00, so the bytes equal "0A00" and only the flag tells them apart.
    QTest::newRow("non-hex characters read as 0")
        << QByteArray("0AZZ") << QByteArray("0A00") << 2 << 2 << 0 << Positions{} << 1000
        << D::Identical << nonHex << clean;
    // The Z is the odd last character and is dropped before reading, so no non-hex flag is raised.
    QTest::newRow("the dropped last character is not read")
        << QByteArray("0A1BZ") << QByteArray("0A1B") << 2 << 2 << 0 << Positions{} << 1000
        << D::Identical << odd << clean;
    // Five characters give "0A" and " 1". The space reads as 0, so byte 1 is 01 against 1B. The
    // trailing B is dropped, so both flags are raised.
    QTest::newRow("a space inside the code is a character like any other")
        << QByteArray("0A 1B") << QByteArray("0A1B") << 2 << 2 << 1 << Positions{1} << 500
        << D::Slight << both << clean;
    // The two Chinese characters are four GBK bytes, none of them a hex digit, so they read as 00
    // 00.
    QTest::newRow("Chinese text is two bytes that are not digits")
        << g(u"开机") << QByteArray("0000") << 2 << 2 << 0 << Positions{} << 1000 << D::Identical
        << nonHex << clean;
    QTest::newRow("empty receive box side") << QByteArray() << code(2) << 0 << 2 << 0 << Positions{}
                                            << 0 << D::ReceivedEmpty << clean << clean;
    // One character makes no byte, so the side counts as empty while still carrying its odd flag.
    QTest::newRow("a single digit is no byte")
        << QByteArray("A") << code(2) << 0 << 2 << 0 << Positions{} << 0 << D::ReceivedEmpty << odd
        << clean;
    QTest::newRow("empty library entry") << code(2) << QByteArray() << 2 << 0 << 0 << Positions{}
                                         << 0 << D::LibraryEmpty << clean << clean;
    // Two empty sides count as fully equal, at 1000 per thousand, but get a kind of their own.
    QTest::newRow("both empty") << QByteArray() << QByteArray() << 0 << 0 << 0 << Positions{}
                                << 1000 << D::BothEmpty << clean << clean;
}

void TestIrCompare::comparison()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, library);
    QFETCH(int, receivedBytes);
    QFETCH(int, libraryBytes);
    QFETCH(int, differing);
    QFETCH(Positions, firstDifferences);
    QFETCH(int, permille);
    QFETCH(IrDifference, kind);
    QFETCH(HexTextFlaws, receivedFlaws);
    QFETCH(HexTextFlaws, libraryFlaws);

    const IrComparison result = compareIrTexts(received, library);
    QCOMPARE(result.received.size(), receivedBytes);
    QCOMPARE(result.library.size(), libraryBytes);
    QCOMPARE(result.differingCount, differing);
    // Equal and differing bytes together cover exactly the shorter side; bytes past it are counted
    // in neither.
    QCOMPARE(result.equalCount, qMin(receivedBytes, libraryBytes) - differing);
    QCOMPARE(result.firstDifferences, firstDifferences);
    QCOMPARE(result.equalPermille(), permille);
    QCOMPARE(classify(result), kind);
    QCOMPARE(result.receivedFlaws, receivedFlaws);
    QCOMPARE(result.libraryFlaws, libraryFlaws);

    // The comparison is symmetric apart from the sides' names.
    const IrComparison swapped = compareIrTexts(library, received);
    // Only the counts and the permille are compared after the swap, since the flags and the kind
    // name their side.
    QCOMPARE(swapped.differingCount, differing);
    QCOMPARE(swapped.equalPermille(), permille);
}

void TestIrCompare::report_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QByteArray>("keyName");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QStringList>("warnings");

    // The sentence that every Slight verdict ends with, appended after its counts.
    const QString usual = QStringLiteral("同一按键的两次学习常有少量差异。");
    QTest::newRow("identical") << code(4) << code(4) << QByteArray("Power")
                               << QStringLiteral("两段红外码完全相同。")
                               << QStringList{QStringLiteral("接收框：4 个字节"),
                                              QStringLiteral("码库【Power】：4 个字节"),
                                              QStringLiteral("相同的字节：100.0%")}
                               << QStringList{};
    // Positions 2 and 16 appear as 3 and 17, counted from 1; 46 equal bytes of 48 show as 95.8%.
    QTest::newRow("two bytes changed")
        << code(48, {2, 16}) << code(48) << g(u"音量+")
        << QStringLiteral("有 2 个字节不同，") + usual
        << QStringList{QStringLiteral("接收框：48 个字节"),
                       QStringLiteral("码库【音量+】：48 个字节"),
                       QStringLiteral("不同的字节：2 个（第 3、17 个）"),
                       QStringLiteral("相同的字节：95.8%")}
        << QStringList{};
    // Nine differences list only the first eight positions and end the list with 等; one equal byte
    // of ten is 10.0%.
    QTest::newRow("more differences than listed")
        << code(10, {0, 1, 2, 3, 4, 5, 6, 7, 8}) << code(10) << QByteArray("TV")
        << QStringLiteral("两段红外码差别较大，可能不是同一个按键。")
        << QStringList{QStringLiteral("接收框：10 个字节"), QStringLiteral("码库【TV】：10 个字节"),
                       QStringLiteral("不同的字节：9 个（第 1、2、3、4、5、6、7、8 个等）"),
                       QStringLiteral("相同的字节：10.0%")}
        << QStringList{};
    // With no differing byte, the shorter side equals the other's start. A line saying that the
    // first 12 bytes match replaces the differing-bytes line, and the verdict adds a sentence
    // saying so.
    QTest::newRow("receive box cut off")
        << code(12) << code(48) << QByteArray("Power")
        << QStringLiteral("接收框的红外码比码库中的短很多，可能没有学习完整。"
                          "它与码库中红外码的开头相同。")
        << QStringList{QStringLiteral("接收框：12 个字节"),
                       QStringLiteral("码库【Power】：48 个字节"),
                       QStringLiteral("长度相差：36 个字节"),
                       QStringLiteral("前 12 个字节两边相同"), QStringLiteral("相同的字节：25.0%")}
        << QStringList{};
    // One changed byte drops both that sentence and that line; 11 equal bytes of 48 show as 22.9%.
    QTest::newRow("library entry cut off and different")
        << code(48) << code(12, {5}) << QByteArray("Power")
        << QStringLiteral("码库中的红外码比接收框的短很多，可能没有学习完整。")
        << QStringList{QStringLiteral("接收框：48 个字节"),
                       QStringLiteral("码库【Power】：12 个字节"),
                       QStringLiteral("长度相差：36 个字节"),
                       QStringLiteral("不同的字节：1 个（第 6 个）"),
                       QStringLiteral("相同的字节：22.9%")}
        << QStringList{};
    // 47 equal bytes of 49 show as 95.9%, and the verdict names the length gap before the changed
    // byte.
    QTest::newRow("a little longer and one byte changed")
        << code(49, {40}) << code(48) << QByteArray("Power")
        << QStringLiteral("长度相差 1 个字节，另有 1 个字节不同，") + usual
        << QStringList{QStringLiteral("接收框：49 个字节"),
                       QStringLiteral("码库【Power】：48 个字节"),
                       QStringLiteral("长度相差：1 个字节"),
                       QStringLiteral("不同的字节：1 个（第 41 个）"),
                       QStringLiteral("相同的字节：95.9%")}
        << QStringList{};
    // 48 equal bytes of 49 show as 97.9%, not 98.0%: the percentage is the permille with one
    // decimal, so it is rounded down.
    QTest::newRow("a little longer, the rest equal")
        << code(49) << code(48) << QByteArray("Power")
        << QStringLiteral("长度相差 1 个字节，其余相同，") + usual
        << QStringList{QStringLiteral("接收框：49 个字节"),
                       QStringLiteral("码库【Power】：48 个字节"),
                       QStringLiteral("长度相差：1 个字节"), QStringLiteral("前 48 个字节两边相同"),
                       QStringLiteral("相同的字节：97.9%")}
        << QStringList{};
    // "0G1" reads as the single byte 00 with its last digit dropped, and "F " reads as F0, so the
    // one byte differs. The key name "%2" must appear exactly as written. Warnings list the
    // received side first, with non-hex before odd.
    QTest::newRow("flaws on both sides")
        << QByteArray("0G1") << QByteArray("F ") << QByteArray("%2")
        << QStringLiteral("有 1 个字节不同，") + usual
        << QStringList{QStringLiteral("接收框：1 个字节"), QStringLiteral("码库【%2】：1 个字节"),
                       QStringLiteral("不同的字节：1 个（第 1 个）"),
                       QStringLiteral("相同的字节：0.0%")}
        << QStringList{QStringLiteral("接收框的红外码中有不是十六进制数字的字符，比较时按 0 计。"),
                       QStringLiteral("接收框的红外码有奇数个字符，最后一个没有参与比较。"),
                       QStringLiteral("码库中的红外码中有不是十六进制数字的字符，比较时按 0 计。")};
    // An empty library side gives only the two length figures, with no percentage.
    QTest::newRow("empty library entry")
        << code(4) << QByteArray() << QByteArray("Mute")
        << QStringLiteral("码库中这个按键没有可以比较的红外码。")
        << QStringList{QStringLiteral("接收框：4 个字节"), QStringLiteral("码库【Mute】：0 个字节")}
        << QStringList{};
}

void TestIrCompare::report()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, library);
    QFETCH(QByteArray, keyName);
    QFETCH(QString, verdict);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, warnings);

    const IrComparisonReport report =
        describeComparison(compareIrTexts(received, library), keyName);
    QCOMPARE(report.verdict, verdict);
    QCOMPARE(report.figures, figures);
    QCOMPARE(report.warnings, warnings);
}

// The receive box's text read where it stands against the same text converted to GBK and
// trimmed, as 加入码库 takes it. A length of -1 leaves the figures to GBK's conversion; the
// rows past 64 characters reach the scan's second block.
void TestIrCompare::receiveBoxTextReadAsItsGbkBytes_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QByteArray>("library");
    // receivedLength is the length of the whole received code in bytes, while keptBytes is how
    // many of those bytes the comparison holds.
    QTest::addColumn<int>("receivedLength");
    QTest::addColumn<HexTextFlaws>("receivedFlaws");
    QTest::addColumn<int>("keptBytes");

    const HexTextFlaws clean;
    const HexTextFlaws odd{false, true};
    const HexTextFlaws nonHex{true, false};
    const HexTextFlaws both{true, true};
    // 10000 characters, that is 5000 bytes, more than the comparison keeps.
    const QString flood = QStringLiteral("5A").repeated(5000);

    QTest::newRow("a learned code") << QStringLiteral("0A1B2C") << code(3) << 3 << clean << 3;
    // Ordinary and full-width spaces at both ends are trimmed before reading.
    QTest::newRow("spaces and full-width spaces around")
        << QStringLiteral("  \u30000A1B \u3000") << code(2) << 2 << clean << 2;
    QTest::newRow("lower case") << QStringLiteral("0a1b") << code(2) << 2 << clean << 2;
    QTest::newRow("odd length") << QStringLiteral("0A1B2") << code(2) << 2 << odd << 2;
    QTest::newRow("the dropped last character is not read")
        << QStringLiteral("0A1BZ") << code(2) << 2 << odd << 2;
    QTest::newRow("not hex inside") << QStringLiteral("0AZZ") << code(2) << 2 << nonHex << 2;
    QTest::newRow("a space inside") << QStringLiteral("0A 1B") << code(2) << 2 << both << 2;
    // The editor's LF becomes CR LF, so "0A\n1B" is six bytes of text giving three bytes, two of
    // them non-hex.
    QTest::newRow("a line break is CR LF")
        << QStringLiteral("0A\n1B") << code(3) << 3 << nonHex << 3;
    // Trimming leaves the final line break in place, and it reads as a third byte.
    QTest::newRow("a line break at the end stays")
        << QStringLiteral("0A1B\n") << code(3) << 3 << nonHex << 3;
    QTest::newRow("Chinese is two bytes") << QStringLiteral("0A开") << code(2) << 2 << nonHex << 2;
    // The Chinese character's first GBK byte pairs with the 1, and its second byte is dropped as
    // the odd one.
    QTest::newRow("Chinese last of an odd count is read in part")
        << QStringLiteral("0A1开") << code(2) << 2 << both << 2;
    // This row has no fixed figures; it only has to agree with the converted text.
    QTest::newRow("a character without a GBK form")
        << QStringLiteral("0A\U0001F4FA1B") << code(2) << -1 << HexTextFlaws{} << -1;
    QTest::newRow("spaces alone") << QStringLiteral(" \u3000 ") << code(2) << 0 << clean << 0;
    QTest::newRow("empty") << QString() << code(2) << 0 << clean << 0;
    // 80 + 2 + 80 characters make 81 bytes.
    QTest::newRow("not hex in the second block")
        << QStringLiteral("5A").repeated(40) + QStringLiteral("ZZ") +
               QStringLiteral("5A").repeated(40)
        << code(2) << 81 << nonHex << 81;
    // 200 characters, then CR LF and 5A, make 204 characters, that is 102 bytes.
    QTest::newRow("a line break in the second block")
        << QStringLiteral("5A").repeated(100) + QStringLiteral("\n5A") << code(2) << 102 << nonHex
        << 102;
    QTest::newRow("a flood: its start is kept")
        << flood << code(2) << 5000 << clean << int(IrComparison::keptBytes);
    // Against a 3000-byte entry, the kept part grows to the entry's length.
    QTest::newRow("a flood against a longer entry: as much as the entry")
        << flood << code(3000) << 5000 << clean << 3000;
    // The GBK character adds two bytes, making 10002 characters or 5001 bytes.
    QTest::newRow("a flood with a Chinese character: its start is kept too")
        << flood + QStringLiteral("开") << code(2) << 5001 << nonHex
        << int(IrComparison::keptBytes);
}

void TestIrCompare::receiveBoxTextReadAsItsGbkBytes()
{
    QFETCH(QString, boxText);
    QFETCH(QByteArray, library);
    QFETCH(int, receivedLength);
    QFETCH(HexTextFlaws, receivedFlaws);
    QFETCH(int, keptBytes);

    const IrComparison read = compareReceiveBoxText(boxText, library);
    const IrComparison converted =
        compareIrTexts(gbk::TrimSpaces(gbk::fromEditorText(boxText)), library);
    // A length of -1 skips the fixed figures and leaves only the agreement checks below.
    if (receivedLength >= 0) {
        QCOMPARE(read.receivedLength, receivedLength);
        QCOMPARE(read.receivedFlaws, receivedFlaws);
        QCOMPARE(read.received.size(), keptBytes);
    }
    QCOMPARE(read.receivedLength, converted.receivedLength);
    // The comparison is limited to the length that read keeps, so it holds however much the
    // converted side keeps.
    QCOMPARE(read.received, converted.received.left(read.received.size()));
    QCOMPARE(read.receivedFlaws, converted.receivedFlaws);
    QCOMPARE(read.library, converted.library);
    QCOMPARE(read.libraryFlaws, converted.libraryFlaws);
    QCOMPARE(read.equalCount, converted.equalCount);
    QCOMPARE(read.differingCount, converted.differingCount);
    QCOMPARE(read.firstDifferences, converted.firstDifferences);
    QCOMPARE(read.identical(), converted.identical());
    QCOMPARE(classify(read), classify(converted));
}

// What the window says of a flood kept in part is what it says of the whole.
void TestIrCompare::floodReportedWhole()
{
    // The text is the hex of 3000 bytes, and all of it is kept when it is matched against an entry
    // just as long.
    const QString flood = QString::fromLatin1(code(3000));
    const IrComparison read = compareReceiveBoxText(flood, code(3000));
    QCOMPARE(read.received.size(), 3000);
    QVERIFY(read.identical());
    // Four more digits make 3002 bytes against a 10-byte entry. Only keptBytes are held, yet the
    // kind and the first figure still come from the whole length.
    const IrComparison longer = compareReceiveBoxText(flood + QStringLiteral("0000"), code(10));
    QCOMPARE(longer.received.size(), IrComparison::keptBytes);
    QVERIFY(!longer.identical());
    QCOMPARE(classify(longer), IrDifference::LibraryMuchShorter);
    QCOMPARE(describeComparison(longer, "Power").figures.first(),
             QStringLiteral("接收框：3002 个字节"));
}

// The lengths rule out exactly what equal bytes could not make alike: codes whose common part
// is the same are the most alike that codes of their lengths can be.
void TestIrCompare::lengthsTellWhichCodesCanBeAlike()
{
    // Both sides come from code, so they share their common part and differ only in length;
    // mayBeAlike must be true exactly when classify gives one of the four alike kinds.
    for (int received = 0; received <= 60; ++received) {
        for (int library = 0; library <= 60; ++library) {
            const IrDifference kind = classify(compareIrTexts(code(received), code(library)));
            const bool alike = kind == IrDifference::Identical || kind == IrDifference::Slight ||
                               kind == IrDifference::ReceivedMuchShorter ||
                               kind == IrDifference::LibraryMuchShorter;
            if (mayBeAlike(received, library) != alike) {
                // The failure message gives both lengths and the kind as its number.
                QFAIL(qPrintable(QStringLiteral("%1 and %2 bytes: %3")
                                     .arg(received)
                                     .arg(library)
                                     .arg(int(kind))));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestIrCompare)
#include "tst_ir_compare.moc"

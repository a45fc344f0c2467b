/*
 * Checks the pure ranking of library codes against the receive box's code, the checks made before
 * a search and the words for each verdict, with no window or application object. Each ranking case
 * builds a received hex code and library rows with the code helper, runs rankByLikeness, turns
 * each KeyLikeness into a "row verdict permille differing" line through lines(), and compares the
 * lines in order, best first. The permille is the equal bytes per thousand of the longer code: 39
 * equal of 40 gives 975. A length gap counts as differing bytes.
 */
#include "library/likeness_ranking.h"

#include "gbk/gbk_text.h"

#include "support/ir_test_codes.h"

#include <QTest>

using namespace lumetra;
using lumetra::test::code;

namespace {

// One line per row found: its number, its verdict and its share of equal bytes.
QStringList lines(const QList<KeyLikeness> &ranked)
{
    // Verdicts missing from the table print as "not alike", so a result that should have been left
    // out still shows as a wrong line instead of vanishing.
    static const QHash<IrDifference, QString> names{
        {IrDifference::Identical, QStringLiteral("identical")},
        {IrDifference::Slight, QStringLiteral("slight")},
        {IrDifference::ReceivedMuchShorter, QStringLiteral("received cut off")},
        {IrDifference::LibraryMuchShorter, QStringLiteral("library cut off")},
    };
    QStringList result;
    for (const KeyLikeness &found : ranked) {
        result.append(QStringLiteral("%1 %2 %3 %4")
                          .arg(found.row)
                          .arg(names.value(found.verdict, QStringLiteral("not alike")))
                          .arg(found.equalPermille)
                          .arg(found.differingBytes));
    }
    return result;
}

} // namespace

class TestLikenessRanking : public QObject
{
    Q_OBJECT

private slots:
    void ranking_data();
    void ranking();
    void findNeedsACodeAndRows_data();
    void findNeedsACodeAndRows();
    void verdictInWords_data();
    void verdictInWords();
};

void TestLikenessRanking::ranking_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArrayList>("library");
    // "row verdict permille differing", best first.
    QTest::addColumn<QStringList>("expected");

    const QByteArray c40 = code(40);
    QTest::newRow("identical, then a few bytes, then cut off; the rest left out")
        << c40 << QByteArrayList{code(40, {1, 2, 3, 4, 5}), code(20), code(40, {7}), c40}
        << QStringList{"3 identical 1000 0", "2 slight 975 1", "1 library cut off 500 20"};
    QTest::newRow("a few of 40 bytes are four")
        << c40 << QByteArrayList{code(40, {1, 2, 3, 4, 5}), code(40, {1, 2, 3, 4})}
        << QStringList{"1 slight 900 4"};
    QTest::newRow("a higher share of equal bytes first")
        << c40 << QByteArrayList{code(40, {1, 2, 3}), code(40, {9}), code(40, {4, 30})}
        << QStringList{"1 slight 975 1", "2 slight 950 2", "0 slight 925 3"};
    QTest::newRow("equal shares in row order")
        << c40 << QByteArrayList{code(40, {39}), c40, code(40, {0}), c40}
        << QStringList{"1 identical 1000 0", "3 identical 1000 0", "0 slight 975 1",
                       "2 slight 975 1"};
    // Row 1 at 40/80 and row 2 at 20/40 both give 500, and their order is the row order. The
    // verdict does not change the rank. Row 0 at 10/40 gives 250.
    QTest::newRow("cut off either way, one rank")
        << c40 << QByteArrayList{code(10), code(80), code(20)}
        << QStringList{"1 received cut off 500 40", "2 library cut off 500 20",
                       "0 library cut off 250 30"};
    QTest::newRow("a cut-off code may be off in a few of its bytes")
        << c40 << QByteArrayList{code(20, {0, 1, 2}), code(20, {0, 1})}
        << QStringList{"1 library cut off 450 22"};
    QTest::newRow("a cut-off code of under ten bytes must be the start exactly")
        << c40 << QByteArrayList{code(9, {8}), code(1, {0}), code(9), code(1)}
        << QStringList{"2 library cut off 225 31", "3 library cut off 25 39"};
    QTest::newRow("a much shorter code of other bytes is not alike")
        << c40 << QByteArrayList{QByteArray("FF").repeated(20), QByteArray("FF").repeated(80)}
        << QStringList{};
    // Thirty of 40 is not much shorter, so it counts as slight with 10 differing and is dropped.
    // 29 of 40 is cut off: 725 permille, 11 differing.
    QTest::newRow("three quarters as long is not much shorter")
        << c40 << QByteArrayList{code(30), code(29)} << QStringList{"1 library cut off 725 11"};
    QTest::newRow("a length gap counts as differing bytes")
        << c40 << QByteArrayList{code(45),        code(44), code(36), code(35), code(42, {5, 6, 7}),
                                 code(42, {5, 6})}
        << QStringList{"1 slight 909 4", "5 slight 904 4", "2 slight 900 4"};
    QTest::newRow("spaces around the receive box's code are trimmed")
        << QByteArray("  ") + c40 + gbk::fromUnicode(QStringLiteral("\u3000"))
        << QByteArrayList{c40} << QStringList{"0 identical 1000 0"};
    QTest::newRow("letter case does not matter")
        << c40.toLower() << QByteArrayList{c40} << QStringList{"0 identical 1000 0"};
    QTest::newRow("a line break after the code is not trimmed: it reads as a byte 00")
        << c40 + "\r\n"
        << QByteArrayList{c40} << QStringList{"0 slight 975 1"};
    QTest::newRow("rows without a code are left out")
        << c40 << QByteArrayList{QByteArray(), QByteArray("A"), c40}
        << QStringList{"2 identical 1000 0"};
    QTest::newRow("a receive box without a whole byte finds nothing")
        << QByteArray(" A ") << QByteArrayList{QByteArray(), QByteArray("A"), c40} << QStringList{};
    QTest::newRow("an empty library") << c40 << QByteArrayList{} << QStringList{};
}

void TestLikenessRanking::ranking()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArrayList, library);
    QFETCH(QStringList, expected);

    QCOMPARE(lines(rankByLikeness(received, library)), expected);
}

void TestLikenessRanking::findNeedsACodeAndRows_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("rows");
    QTest::addColumn<LibraryMessage>("message");

    QTest::newRow("a code and rows") << QByteArray("0A1B") << 3 << LibraryMessage::None;
    QTest::newRow("an odd code is still one to look for")
        << QByteArray("0A1") << 1 << LibraryMessage::None;
    QTest::newRow("an empty receive box") << QByteArray() << 3 << LibraryMessage::LearnFirst;
    QTest::newRow("spaces alone are no code")
        << gbk::fromUnicode(QStringLiteral(" \u3000 ")) << 3 << LibraryMessage::LearnFirst;
    QTest::newRow("no rows") << QByteArray("0A1B") << 0 << LibraryMessage::NoLibrary;
    // With both an empty receive box and no rows, the receive box's message wins.
    QTest::newRow("the receive box is asked about first")
        << QByteArray() << 0 << LibraryMessage::LearnFirst;
}

void TestLikenessRanking::findNeedsACodeAndRows()
{
    QFETCH(QByteArray, received);
    QFETCH(int, rows);
    QFETCH(LibraryMessage, message);

    QCOMPARE(checkFindInLibrary(received, rows), message);
}

void TestLikenessRanking::verdictInWords_data()
{
    QTest::addColumn<IrDifference>("verdict");
    QTest::addColumn<int>("differing");
    QTest::addColumn<QString>("words");

    QTest::newRow("identical") << IrDifference::Identical << 0 << QStringLiteral("完全相同");
    QTest::newRow("a few bytes, counted")
        << IrDifference::Slight << 3 << QStringLiteral("少量不同（3 个字节）");
    QTest::newRow("the receive box's code cut off")
        << IrDifference::ReceivedMuchShorter << 40
        << QStringLiteral("接收框的码像是它的开头，可能没有学习完整");
    QTest::newRow("the row's code cut off")
        << IrDifference::LibraryMuchShorter << 40
        << QStringLiteral("它像是接收框的码的开头，可能没有学习完整");
}

void TestLikenessRanking::verdictInWords()
{
    QFETCH(IrDifference, verdict);
    QFETCH(int, differing);
    QFETCH(QString, words);

    // The row and permille are 0 because only the verdict and the differing count reach the words.
    QCOMPARE(likenessWords(KeyLikeness{0, verdict, 0, differing}), words);
}

// There are no widgets here, so no application object is made.
QTEST_APPLESS_MAIN(TestLikenessRanking)
#include "tst_likeness_ranking.moc"

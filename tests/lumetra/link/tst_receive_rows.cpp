#include "link/receive_rows.h"
#include "support/measured_rows.h"

#include <QTest>

using lumetra::ReceiveRows;
using lumetra::test::differenceFromMeasuring;
using lumetra::test::rowStartsMeasuredOneByOne;
using lumetra::test::sampleHex;

namespace {

// Advances as a monospaced font gives them, in whole pixels or, scaled, in fractions that add
// up inexactly: hex digits and most ASCII 8 wide, 'W' wider and 'i' narrower, Chinese 16, a
// surrogate pair (an emoji) 20, half of one alone 8.
qreal fontWidth(QStringView character, qreal scale)
{
    if (character.size() == 2)
        return 20 * scale;
    const char16_t c = character.front().unicode();
    if (c == u'W')
        return 11 * scale;
    if (c == u'i')
        return 4 * scale;
    if (c >= 0x2E80 && !QChar::isSurrogate(c))
        return 16 * scale;
    return 8 * scale;
}

ReceiveRows::Widths widths(qreal scale)
{
    return [scale](QStringView character) { return fontWidth(character, scale); };
}

// The width that holds the given number of hex digits.
int widthOfDigits(qreal digits, qreal scale)
{
    return lumetra::test::widthOfDigits(digits, fontWidth(u"0", scale));
}

} // namespace

class TestReceiveRows : public QObject
{
    Q_OBJECT

private slots:
    void rowsAgreeWithMeasuringEveryCharacter_data();
    void rowsAgreeWithMeasuringEveryCharacter();
    void runs_data();
    void runs();
    void positionsAndRowsRoundTrip_data();
    void positionsAndRowsRoundTrip();
    void rowsAreLaidOutOnlyWhenAskedFor();
    void emptyingGivesTheMemoryBack();
};

void TestReceiveRows::rowsAgreeWithMeasuringEveryCharacter_data()
{
    QTest::addColumn<qreal>("scale");
    lumetra::test::addRowCaseColumns();
    // Whole pixels, and 1.05 times them: 8.4 for a digit, whose sums are not exact.
    for (const qreal scale : {1.0, 1.05}) {
        lumetra::test::addRowCases([scale](const char *name) -> QTestData & {
            return QTest::addRow("%s, digits %g wide", name, 8 * scale) << scale;
        });
    }
}

// The table keeps runs of equal rows and lays them out lazily; whatever the text, width or
// edits, its rows must be those that measuring every character gives, and they must be so right
// after each change.
void TestReceiveRows::rowsAgreeWithMeasuringEveryCharacter()
{
    QFETCH(qreal, scale);
    const auto [text, digitsPerRow, editStart, editEnd, editText, appended, newDigitsPerRow] =
        lumetra::test::fetchRowCase();

    ReceiveRows rows(widths(scale));
    rows.relayOut(widthOfDigits(digitsPerRow, scale));
    const auto difference = [&rows] {
        return differenceFromMeasuring(rows, rowStartsMeasuredOneByOne(rows));
    };

    rows.setText(text);
    QVERIFY2(difference().isEmpty(), qPrintable("as set: " + difference()));

    if (editStart >= 0) {
        rows.replace(editStart, editEnd, editText);
        QCOMPARE(rows.text(), QString(text).replace(editStart, editEnd - editStart, editText));
        QVERIFY2(difference().isEmpty(), qPrintable("after the edit: " + difference()));
    }

    for (const QString &piece : appended) {
        const QString before = rows.text();
        rows.append(piece);
        QCOMPARE(rows.text(), before + piece);
        QVERIFY2(difference().isEmpty(),
                 qPrintable(QStringLiteral("after appending %1 characters: ").arg(piece.size()) +
                            difference()));
    }

    if (newDigitsPerRow > 0) {
        rows.relayOut(widthOfDigits(newDigitsPerRow, scale));
        QVERIFY2(difference().isEmpty(), qPrintable("at the new width: " + difference()));
    }
}

void TestReceiveRows::runs_data()
{
    QTest::addColumn<QStringList>("appended");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("runCount");

    const QString hex = sampleHex(100);
    // Ten digits to a row throughout.
    QTest::newRow("nothing: one empty row") << QStringList{} << 1 << 1;
    QTest::newRow("a flood in many appends is one run")
        << QStringList(1000, hex.left(7)) << 700 << 1;
    QTest::newRow("an append that ends a row exactly") << QStringList{hex} << 10 << 1;
    QTest::newRow("an append that starts a row of its own") << QStringList{hex, "A"} << 11 << 1;
    QTest::newRow("a line break ends a run, the row after it starts one")
        << QStringList{hex.left(25), "\n", hex.left(25)} << 6 << 3;
    QTest::newRow("a line break after a full row: its row holds the break")
        << QStringList{hex.left(30), "\n"} << 4 << 3;
    QTest::newRow("two line breaks make a row of their own each")
        << QStringList{hex.left(5), "\n\n", hex.left(5)} << 3 << 3;
    QTest::newRow("rows of equal length after a break join one run")
        << QStringList{"1234567890\n", "1234567890\n", "1234567890\n"} << 4 << 2;
    QTest::newRow("a wide character shortens its row")
        << QStringList{hex.left(15), QStringLiteral("中"), hex.left(35)} << 6 << 3;
}

// Runs of equal rows are what keeps a flood cheap: an append continues the last run when its
// rows are as long, and only a row of another length (a line break, a wider character) breaks
// it.
void TestReceiveRows::runs()
{
    QFETCH(QStringList, appended);
    QFETCH(int, rowCount);
    QFETCH(int, runCount);

    ReceiveRows rows(widths(1));
    rows.relayOut(widthOfDigits(10, 1));
    for (const QString &piece : appended)
        rows.append(piece);
    QCOMPARE(rows.rowCount(), rowCount);
    QCOMPARE(rows.runCount(), runCount);
    // The same rows laid out from scratch are kept in as few runs.
    ReceiveRows fresh(widths(1));
    fresh.relayOut(rows.wrapWidth());
    fresh.setText(rows.text());
    QCOMPARE(fresh.rowCount(), rowCount);
    QCOMPARE(fresh.runCount(), runCount);
}

void TestReceiveRows::positionsAndRowsRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("hex wrapped") << sampleHex(95);
    QTest::newRow("hex with line breaks") << sampleHex(23) + "\n\n" + sampleHex(10) + "\n";
    QTest::newRow("Chinese and ASCII") << QStringLiteral("AB中文CDEFGHIJ字符KL");
    QTest::newRow("surrogate pairs") << QStringLiteral("😀0123456789😀😀AB");
    QTest::newRow("narrow and wide ASCII") << QStringLiteral("iiiiiiiiiiiiiiiiiiiiWWWWW0");
}

// Every position maps to a row and a column and back: a caret put where a position is drawn
// lands on it, and a click inside a character's cell finds that character. A position where a
// wrapped row ends is the start of the next row.
void TestReceiveRows::positionsAndRowsRoundTrip()
{
    QFETCH(QString, text);

    ReceiveRows rows(widths(1));
    rows.relayOut(widthOfDigits(10, 1));
    rows.setText(text);
    QVERIFY(rows.rowCount() > 1);
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        const qsizetype start = rows.rowStart(row);
        const qsizetype end = rows.rowEnd(row);
        const qsizetype limit = rows.rowLimit(row);
        QVERIFY(start <= end && end <= limit);
        QCOMPARE(limit == end, row + 1 == rows.rowCount() || text[limit - 1] != u'\n');
        QCOMPARE(rows.xInRow(row, start), 0.0);
        for (qsizetype position = start; position <= end; position += rows.unitLength(position)) {
            const qreal x = rows.xInRow(row, position);
            const bool endOfWrappedRow = position == limit && row + 1 < rows.rowCount();
            QCOMPARE(rows.rowOf(position), endOfWrappedRow ? row + 1 : row);
            QCOMPARE(rows.positionInRow(row, x), position);
            // The margin a view draws the rows at moves every x alike.
            QCOMPARE(rows.xInRow(row, position, 3), x + 3);
            QCOMPARE(rows.positionInRow(row, x + 3, 3), position);
            if (position < limit) {
                QCOMPARE(rows.characterInRow(row, x), position);
                QCOMPARE(rows.characterInRow(row, x + rows.advance(position) - 0.5), position);
                QCOMPARE(rows.previousPosition(position + rows.unitLength(position)), position);
            }
        }
        QCOMPARE(rows.characterInRow(row, -0.5), -1);
        QCOMPARE(rows.characterInRow(row, rows.xInRow(row, limit)), -1);
    }
}

// Appends and edits only mark the rows out of date; the first question lays them out, once.
void TestReceiveRows::rowsAreLaidOutOnlyWhenAskedFor()
{
    ReceiveRows rows(widths(1));
    rows.relayOut(widthOfDigits(10, 1));
    const qsizetype passes = rows.layoutPasses();
    for (int i = 0; i < 100; ++i)
        rows.append(sampleHex(7));
    rows.replace(3, 5, QStringLiteral("中"));
    QCOMPARE(rows.layoutPasses(), passes + 1); // the edit asked where its row is
    QCOMPARE(rows.rowCount(), 70);
    QCOMPARE(rows.layoutPasses(), passes + 2);
    QCOMPARE(rows.rowStart(69), 689);
    QVERIFY(!rows.layOut());
    QCOMPARE(rows.layoutPasses(), passes + 2);
    rows.append(QStringLiteral("A"));
    QVERIFY(rows.layOut());
    QCOMPARE(rows.layoutPasses(), passes + 3);
}

// Emptying gives back everything the text, the positions of its irregular characters and a
// table of many runs held, whichever way the text goes.
void TestReceiveRows::emptyingGivesTheMemoryBack()
{
    ReceiveRows rows(widths(1));
    rows.relayOut(widthOfDigits(10, 1));
    const qsizetype emptyBytes = rows.heldBytes();
    // Rows of three lengths in turn: a run per row.
    const QString lines = QStringLiteral("0123456789AB\n12\n中文字\n").repeated(2000);
    const auto fill = [&] {
        for (int i = 0; i < 8; ++i)
            rows.append(lines);
        QVERIFY(rows.runCount() > 30000);
        QVERIFY(rows.heldBytes() > 30000 * qsizetype(sizeof(qsizetype)) * 4);
    };

    fill();
    rows.setText(QString());
    QCOMPARE(rows.heldBytes(), emptyBytes);

    fill();
    rows.replace(0, rows.text().size(), QString());
    QCOMPARE(rows.text(), QString());
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.heldBytes(), emptyBytes);
}

QTEST_APPLESS_MAIN(TestReceiveRows)
#include "tst_receive_rows.moc"

/*
 * Checks the conversion between delimited text and rows of byte cells: readTabSeparatedRows splits
 * a pasted tab-separated block, and writeDelimitedText turns records into tab-separated or CSV
 * text. The read cases compare both a row count and a flattened string, because the flattened form
 * alone cannot tell apart empty input, one empty row and rows whose cells hold the joining
 * characters. Cell bytes are GBK, so expected text is built with gbk::fromUnicode and read results
 * are turned back with gbk::toUnicode. A seeded random round trip then checks that writing with a
 * tab and reading again gives back the same records.
 */
#include "builder/delimited_text.h"

#include "gbk/gbk_text.h"

#include <QRandomGenerator>
#include <QTest>

using cordanex::readTabSeparatedRows;
using cordanex::writeDelimitedText;

// The text of 批量生成's clipboard and files: a pasted tab-separated block read into rows, and
// records written as tab-separated or CSV text.
class TestDelimitedText : public QObject
{
    Q_OBJECT

private slots:
    void readsPastedRows_data();
    void readsPastedRows();
    void writesRecords_data();
    void writesRecords();
    void writtenRecordsReadBack();
};

namespace {

// Rows as one string: cells joined by '|', rows by '/'.
QString joined(const QList<QByteArrayList> &rows)
{
    // Each row's cells are joined with '|' as bytes and only then decoded, so a multi-byte GBK
    // character is never split across the join.
    QStringList texts;
    for (const QByteArrayList &row : rows)
        texts += gbk::toUnicode(row.join('|'));
    return texts.join('/');
}

} // namespace

void TestDelimitedText::readsPastedRows_data()
{
    // The input is raw bytes, so GBK text and lone control characters reach the reader unchanged.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("rowCount"); // a cell holding '|' or '/' would hide a row in `rows`

    // Empty input gives zero rows and an empty string, while the "\r\n" case gives one row and the
    // same string; only rowCount separates the two.
    QTest::newRow("nothing") << QByteArray() << QString() << 0;
    QTest::newRow("one cell") << QByteArray("01 02") << QStringLiteral("01 02") << 1;
    // The break after the last row ends that row without opening an empty one, so two rows come
    // back and not three.
    QTest::newRow("rows with CR LF, as a spreadsheet copies them, last break ends the last row")
        << gbk::fromUnicode(QStringLiteral("电源开\t01 02\r\n电源关\t03 04\r\n"))
        << QStringLiteral("电源开|01 02/电源关|03 04") << 2;
    QTest::newRow("rows with LF and a last row without a break")
        << QByteArray("a\t01\nb\t02") << QStringLiteral("a|01/b|02") << 2;
    QTest::newRow("rows with CR alone")
        << QByteArray("a\t01\rb\t02\r") << QStringLiteral("a|01/b|02") << 2;
    // The doubled CR LF leaves an empty row between the two, which shows up as "//" in the joined
    // string.
    QTest::newRow("an empty row in the middle stays a row")
        << QByteArray("a\t01\r\n\r\nb\t02\r\n") << QStringLiteral("a|01//b|02") << 3;
    QTest::newRow("a single line break is one empty row") << QByteArray("\r\n") << QString() << 1;
    // Two breaks give two empty rows, so the joined string is one '/' between two empty rows.
    QTest::newRow("two line breaks are two empty rows")
        << QByteArray("\n\n") << QStringLiteral("/") << 2;
    // A trailing tab opens one more empty cell, so "\t\tx\t" reads as four cells: two empty, "x",
    // and one empty.
    QTest::newRow("empty cells and more than two") << QByteArray("\t\tx\t\n") << "||x|" << 1;
    // Inside quotes a tab and CR LF are cell text and each "" becomes one quote; the closing quote
    // is followed by the tab that ends the cell.
    QTest::newRow("a quoted cell holds tabs, line breaks and doubled quotes")
        << QByteArray("\"a\tb\r\nc \"\"d\"\"\"\t01\r\nz\t02\r\n")
        << QStringLiteral("a\tb\r\nc \"d\"|01/z|02") << 2;
    QTest::newRow("a quoted empty cell") << QByteArray("\"\"\t01") << QStringLiteral("|01") << 1;
    // After the closing quote the reader keeps reading the cell unquoted, so "ab" and cd join into
    // abcd.
    QTest::newRow("text after the closing quote is kept")
        << QByteArray("\"ab\"cd\t01") << QStringLiteral("abcd|01") << 1;
    QTest::newRow("a quote inside a cell is a character")
        << QByteArray("12\" screen\t01") << QStringLiteral("12\" screen|01") << 1;
    // With no closing quote anywhere, the opening quote stays a plain character and the tab and CR
    // LF after it still split cells and rows.
    QTest::newRow("a quote that is never closed is a character")
        << QByteArray("\"ab\t01\r\ncd\t02") << QStringLiteral("\"ab|01/cd|02") << 2;
    // The second cell's quote has only a doubled quote after it, which does not close it, so that
    // quote is kept as text and the break ends the row; the final "" is then a quoted empty cell
    // on row two.
    QTest::newRow("a quote closing after an unclosed one")
        << QByteArray("\"a\"\t\"b\r\nc\t\"\"") << QStringLiteral("a|\"b/c|") << 2;
    // The trailing "" reads as an escaped quote, so the cell never closes and all five bytes stay
    // as they are.
    QTest::newRow("a doubled quote at the end does not close")
        << QByteArray("\"ab\"\"") << QStringLiteral("\"ab\"\"") << 1;
    // The curly quotes and fullwidth characters encode as two-byte GBK sequences; the reader must
    // keep each pair together and never take one of its bytes for a tab or quote.
    QTest::newRow("chinese text: no GBK byte is taken for a tab or quote")
        << gbk::fromUnicode(QStringLiteral("“音量＋”\t０１\r\n")) << QStringLiteral("“音量＋”|０１")
        << 1;
}

void TestDelimitedText::readsPastedRows()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, rows);
    QFETCH(int, rowCount);

    // Both checks are needed: the size catches rows that the joined string cannot show.
    const QList<QByteArrayList> read = readTabSeparatedRows(text);
    QCOMPARE(read.size(), rowCount);
    QCOMPARE(joined(read), rows);
}

void TestDelimitedText::writesRecords_data()
{
    QTest::addColumn<QList<QByteArrayList>>("records");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("text");

    // The second record starts with an empty cell, so each line of output begins with the
    // separator.
    const QList<QByteArrayList> plain{
        {gbk::fromUnicode(QStringLiteral("电源开")), "EE B3 00 03 00 01 FF FC FF FF"},
        {"", "EE B3 00 03 00 02 FF FC FF FF"}};
    QTest::newRow("tab-separated lines, CR LF after each")
        << plain << '\t'
        << gbk::fromUnicode(QStringLiteral("电源开\tEE B3 00 03 00 01 FF FC FF FF\r\n"
                                           "\tEE B3 00 03 00 02 FF FC FF FF\r\n"));
    QTest::newRow("CSV lines, CR LF after each")
        << plain << ','
        << gbk::fromUnicode(QStringLiteral("电源开,EE B3 00 03 00 01 FF FC FF FF\r\n"
                                           ",EE B3 00 03 00 02 FF FC FF FF\r\n"));
    // Each record holds cells that need quoting under one separator but not the other, so the same
    // records check both rules.
    const QList<QByteArrayList> awkward{{"a,b", "say \"hi\""}, {"x\ty", "1\r\n2"}, {"\n", "plain"}};
    QTest::newRow("CSV quotes commas, quotes and line breaks, not tabs")
        << awkward << ','
        << QByteArray("\"a,b\",\"say \"\"hi\"\"\"\r\nx\ty,\"1\r\n2\"\r\n\"\n\",plain\r\n");
    // With a tab separator, "a,b" is written plain, while "x\ty", the quote cell and both
    // line-break cells are quoted.
    QTest::newRow("tab-separated quotes tabs, quotes and line breaks, not commas")
        << awkward << '\t'
        << QByteArray("a,b\t\"say \"\"hi\"\"\"\r\n\"x\ty\"\t\"1\r\n2\"\r\n\"\n\"\tplain\r\n");
    // No records write no bytes at all, not even a line break.
    QTest::newRow("no records") << QList<QByteArrayList>() << ',' << QByteArray();
}

void TestDelimitedText::writesRecords()
{
    QFETCH(QList<QByteArrayList>, records);
    QFETCH(char, separator);
    QFETCH(QByteArray, text);

    QCOMPARE(writeDelimitedText(records, separator), text);
}

// Whatever the cells hold, tab-separated text written from records reads back as them.
void TestDelimitedText::writtenRecordsReadBack()
{
    // The alphabet mixes the characters that force quoting with two bytes above 0x7F, so cells can
    // hold high bytes in any order next to quotes and breaks.
    static constexpr char alphabet[] = {'a', '"', '\t', '\r', '\n', ',', ' ', '\xD6', '\xD0'};
    // The fixed seed makes every run draw the same 2000 cases, so a failure can be repeated.
    QRandomGenerator random(22);
    for (int round = 0; round < 2000; ++round) {
        // Each round has 1 to 4 records of 1 to 3 cells, and each cell holds 0 to 5 bytes; no
        // record is ever without cells.
        QList<QByteArrayList> records(random.bounded(1, 5));
        for (QByteArrayList &record : records) {
            record.resize(random.bounded(1, 4));
            for (QByteArray &cell : record) {
                const int size = random.bounded(6);
                for (int i = 0; i < size; ++i)
                    cell += alphabet[random.bounded(int(sizeof alphabet))];
            }
        }
        const QByteArray text = writeDelimitedText(records, '\t');
        // The failure message percent-encodes the text so that tabs, breaks and high bytes can be
        // read in the test log.
        QVERIFY2(readTabSeparatedRows(text) == records, text.toPercentEncoding().constData());
    }
}

// No application object is created, because these tests only touch byte data.
QTEST_APPLESS_MAIN(TestDelimitedText)

#include "tst_delimited_text.moc"

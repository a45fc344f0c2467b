/*
 * Checks the batch builder without any window. Rows of GBK name and payload bytes go through
 * BuildCommandBatch with a form, which gives one line per row: skipped, a command, or a refusal
 * with its message. batchRecords then pairs each row that was not skipped with its line as name
 * and text. batchSummary sums the batch up in one sentence. Each data row checks all three against
 * one build, converting GBK to Unicode so failures print readable text.
 */
#include "builder/command_batch.h"

#include "gbk/gbk_text.h"

#include "support/builder_forms.h"
#include "support/builder_texts.h"

#include <QTest>

using cordanex::BatchResult;
using cordanex::BatchRow;
using cordanex::CommandBatch;
using cordanex::CommandForm;
using cordanex::PayloadMode;

// Needed so CommandForm can be a QTest data column through addColumn and QFETCH.
Q_DECLARE_METATYPE(cordanex::CommandForm)

// The batch of 批量生成 as a table of rows: what each row becomes with a form, the records that
// 复制全部 and 保存 write, and the line that sums it up.
class TestCommandBatch : public QObject
{
    Q_OBJECT

private slots:
    void buildsEachRow_data();
    void buildsEachRow();
};

namespace {

using forms::escaped;
using forms::made;
using forms::onRs485;
using forms::withLineBreak;

// Refusal texts come from the shared test support, so these expectations and the window tests
// compare against the same wording.
const QString badHex = expected::shown(expected::notHexMessage());
const QString oddDigits = expected::shown(expected::oddDigitCountMessage());
const QString noData = expected::shown(expected::emptyPayloadMessage());
const QString tooLong = expected::shown(expected::tooLongMessage());
const QString com1Words = expected::com1BatchWords();

// "name<TAB>payload" as a row of GBK text.
QList<BatchRow> rowsOf(const QStringList &rows)
{
    // section(0, 0) takes the text before the first tab and section(1) all after it, so "\t03"
    // gives an empty name and payload "03", and a row without a tab has an empty payload.
    QList<BatchRow> batchRows;
    for (const QString &row : rows)
        batchRows.append({gbk::fromUnicode(row.section(QLatin1Char('\t'), 0, 0)),
                          gbk::fromUnicode(row.section(QLatin1Char('\t'), 1))});
    return batchRows;
}

// Turns each result into a tagged string so a failing compare shows which row went which way.
QStringList linesOf(const CommandBatch &batch)
{
    QStringList lines;
    for (const cordanex::BatchLine &line : batch.lines) {
        switch (line.result) {
        case BatchResult::Skipped:
            lines += QStringLiteral("skipped");
            break;
        case BatchResult::Command:
            lines += QStringLiteral("command: ") + gbk::toUnicode(line.text);
            break;
        case BatchResult::Refused:
            lines += QStringLiteral("refused: ") + gbk::toUnicode(line.text);
            break;
        }
    }
    return lines;
}

} // namespace

void TestCommandBatch::buildsEachRow_data()
{
    QTest::addColumn<CommandForm>("form");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("lines");
    // Records leave out exactly the skipped rows: in the first case eight rows give seven records,
    // and an empty name with data ("\t03") still keeps its record.
    QTest::addColumn<QStringList>("records"); // "name|command or message"
    QTest::addColumn<QString>("summary");

    // Only a row with both cells empty is skipped. " \t" (a space as name) is refused for no data,
    // while a payload of spaces builds a command with no data bytes, and "0a" is refused as not
    // hex. Summary: 3 commands, 4 rows refused.
    QTest::newRow("good, bad and empty rows in HEX")
        << made(0, 3, 0, PayloadMode::Hex)
        << QStringList{"电源开\t01 02", "\t",       "音量+\t0a", "输入1\tABC",
                       "\t03",          "空数据\t", " \t",       "全是空格\t   "}
        << QStringList{"command: EE B3 00 03 00 01 02 FF FC FF FF",
                       "skipped",
                       "refused: " + badHex,
                       "refused: " + oddDigits,
                       "command: EE B3 00 03 00 03 FF FC FF FF",
                       "refused: " + noData,
                       "refused: " + noData,
                       "command: EE B3 00 03 00 FF FC FF FF"}
        << QStringList{"电源开|EE B3 00 03 00 01 02 FF FC FF FF",
                       "音量+|" + badHex,
                       "输入1|" + oddDigits,
                       "|EE B3 00 03 00 03 FF FC FF FF",
                       "空数据|" + noData,
                       " |" + noData,
                       "全是空格|EE B3 00 03 00 FF FC FF FF"}
        << QStringLiteral("按%1生成了3条命令。4行的数据有误，见“命令”列。").arg(com1Words);
    // 255 bytes of data build a command and 256 are refused. "中" becomes its two GBK bytes D6 D0,
    // and the line break adds 0D 0A before the tail.
    QTest::newRow("ASCII with chinese names and data, with the line break")
        << withLineBreak(made(2, 8, 10, PayloadMode::Ascii))
        << QStringList{"开机\tPWR ON", "中文\t中", "255字节\t" + QString(255, 'x'),
                       "256字节\t" + QString(256, 'x')}
        << QStringList{"command: EE B3 02 08 0A 50 57 52 20 4F 4E 0D 0A FF FC FF FF",
                       "command: EE B3 02 08 0A D6 D0 0D 0A FF FC FF FF",
                       "command: EE B3 02 08 0A " + QStringLiteral("78 ").repeated(255) +
                           "0D 0A FF FC FF FF",
                       "refused: " + tooLong}
        << QStringList{"开机|EE B3 02 08 0A 50 57 52 20 4F 4E 0D 0A FF FC FF FF",
                       "中文|EE B3 02 08 0A D6 D0 0D 0A FF FC FF FF",
                       "255字节|EE B3 02 08 0A " + QStringLiteral("78 ").repeated(255) +
                           "0D 0A FF FC FF FF",
                       "256字节|" + tooLong}
        << QStringLiteral("按COM3，115200，“字长8位,1位停止位,偶校验”，ASCII格式，增加换行生成了3条"
                          "命令。1行的数据有误，见“命令”列。");
    // Every row starts from an empty box: with 中控命令 no row replaces another.
    QTest::newRow("escaped form, one command per row")
        << escaped(made(0, 3, 0, PayloadMode::Hex)) << QStringList{"a\t01", "b\t02", "c\tzz"}
        << QStringList{"command: \\xEE\\xB3\\x00\\x03\\x00\\x01\\xFF\\xFC\\xFF\\xFF",
                       "command: \\xEE\\xB3\\x00\\x03\\x00\\x02\\xFF\\xFC\\xFF\\xFF",
                       "refused: " + badHex}
        << QStringList{"a|\\xEE\\xB3\\x00\\x03\\x00\\x01\\xFF\\xFC\\xFF\\xFF",
                       "b|\\xEE\\xB3\\x00\\x03\\x00\\x02\\xFF\\xFC\\xFF\\xFF", "c|" + badHex}
        << QStringLiteral("按%1，中控命令生成了2条命令。1行的数据有误，见“命令”列。")
               .arg(com1Words);
    QTest::newRow("RS485 with another device")
        << onRs485(1, 12) << QStringList{"投影机开\t55 AA"}
        << QStringList{"command: EE B3 08 06 00 55 AA FF FC FF FF"}
        << QStringList{"投影机开|EE B3 08 06 00 55 AA FF FC FF FF"}
        << QStringLiteral("按RS485（其它设备），38400，“字长8位,1位停止位,无奇偶校验”，HEX格式"
                          "生成了1条命令。");
    const QString relayRefusal = expected::batchRelayRefusal();
    // With this device no row is built or recorded, not even the empty one, and the summary is the
    // refusal alone, also for an empty table.
    QTest::newRow("the relay device builds nothing")
        << onRs485(0, 12) << QStringList{"投影机开\t55 AA", "\t"} << QStringList() << QStringList()
        << relayRefusal;
    QTest::newRow("the relay device with an empty table")
        << onRs485(0, 12) << QStringList() << QStringList() << QStringList() << relayRefusal;
    const QString nothing =
        QStringLiteral("表格里没有数据：请在“名称”和“数据”两列输入，或从电子表格粘贴。");
    // A table of empty rows gets one skipped line each but no records, and the same summary as a
    // table with no rows.
    QTest::newRow("only empty rows")
        << made(0, 3, 0, PayloadMode::Hex) << QStringList{"\t", "\t"}
        << QStringList{"skipped", "skipped"} << QStringList() << nothing;
    QTest::newRow("no rows") << made(0, 3, 0, PayloadMode::Hex) << QStringList() << QStringList()
                             << QStringList() << nothing;
}

void TestCommandBatch::buildsEachRow()
{
    QFETCH(CommandForm, form);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, records);
    QFETCH(QString, summary);

    const QList<BatchRow> batchRows = rowsOf(rows);
    // The rows handed to batchRecords must be the ones the batch was built from: names come from
    // the rows and texts from the batch's lines.
    const CommandBatch batch = cordanex::BuildCommandBatch(form, batchRows);
    QCOMPARE(linesOf(batch), lines);

    QStringList written;
    // Joining with '|' gives the "name|text" form of the records column.
    for (const QByteArrayList &record : cordanex::batchRecords(batchRows, batch))
        written += gbk::toUnicode(record.join('|'));
    QCOMPARE(written, records);
    QCOMPARE(gbk::toUnicode(cordanex::batchSummary(form, batch)), summary);
}

// No QApplication is created, since these calls use no widgets or clipboard.
QTEST_APPLESS_MAIN(TestCommandBatch)

#include "tst_command_batch.moc"

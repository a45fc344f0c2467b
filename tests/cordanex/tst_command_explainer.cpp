/*
 * Checks explainCommand, which reads one line of output text back into a CommandExplanation. The
 * explanation holds a kind, a summary, one row per field given as bytes, field name and meaning,
 * notes, an error message and, where it can, the CommandForm that would write the line. rowsOf and
 * describe turn rows and forms into strings, so QCOMPARE shows a whole mismatch. The data slots
 * cover single send, relay and IR channel lines, each kind of error with its position, lines
 * holding several commands run together, and the cap on how many parts are explained. A seeded
 * random round trip then builds commands with BuildCommandText, explains each one and rebuilds it
 * from the form read back.
 */
#include "builder/command_builder.h"
#include "builder/command_explainer.h"
#include "builder/relay_listing.h"

#include "gbk/gbk_text.h"

#include "support/builder_forms.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using cordanex::BuildCommandText;
using cordanex::CommandExplanation;
using cordanex::CommandForm;
using cordanex::CommandKind;
using cordanex::explainCommand;
using cordanex::PayloadMode;

class TestCommandExplainer : public QObject
{
    Q_OBJECT

private slots:
    void explainsCommands_data();
    void explainsCommands();
    void reportsWhatIsWrong_data();
    void reportsWhatIsWrong();
    void explainsEachOfSeveralCommands_data();
    void explainsEachOfSeveralCommands();
    void explainsOnlyTheFirstPartsOfALongRun();
    void everyBuiltCommandReadsBackToItsForm();
};

namespace {

using forms::escaped;
using forms::withLineBreak;

// A form as text, so that a mismatch shows every field.
QString describe(const CommandForm &form)
{
    // payloadText is decoded from GBK, so ASCII-mode payloads holding Chinese text print readably
    // in a failure message.
    return QStringLiteral("port %1 baud %2 format %3 %4 lineBreak %5 escaped %6 device %7/%8 "
                          "payload '%9'")
        .arg(form.portCode)
        .arg(form.baudCode)
        .arg(form.formatCode)
        .arg(form.payloadMode == PayloadMode::Hex ? "hex" : "ascii")
        .arg(form.addLineBreak)
        .arg(form.escapedOutput)
        .arg(form.rs485Device)
        .arg(form.deviceCode)
        .arg(gbk::toUnicode(form.payloadText));
}

QString describe(const std::optional<CommandForm> &form)
{
    // Lines that yield no form, such as IR channel frames and errors, compare as "none".
    return form ? describe(*form) : QStringLiteral("none");
}

// Builds the form a plain command line is expected to read back to: HEX mode, with rs485Device 1
// on port 8, because data read back is sent as data rather than turned into a listing.
CommandForm hexForm(int port, int baud, int format, const QByteArray &payload)
{
    CommandForm form;
    form.portCode = port;
    form.baudCode = baud;
    form.formatCode = format;
    form.payloadMode = PayloadMode::Hex;
    form.payloadText = payload;
    form.rs485Device = port == 8 ? 1 : 0;
    return form;
}

CommandForm vantrel(int baud, int format, int deviceCode)
{
    // A listing line reads back to an empty payload with device 0, so rebuilding from it writes
    // the whole listing for deviceCode.
    CommandForm form = hexForm(8, baud, format, QByteArray());
    form.rs485Device = 0;
    form.deviceCode = deviceCode;
    return form;
}

// The rows of a send command around its data rows, as "bytes|field|meaning".
QStringList sendRows(const QString &port, const QString &baud, const QString &format,
                     const QStringList &dataRows, bool lineBreak)
{
    // The head row and the three code rows always come first, and the tail row always comes last.
    QStringList rows{QStringLiteral("EE B3|命令头|发送命令"), port, baud, format};
    rows += dataRows;
    // An unticked line break still gets a row, with an empty bytes column.
    rows += lineBreak ? QStringLiteral("0D 0A|换行|增加换行")
                      : QStringLiteral("|换行|无（未勾选增加换行）");
    rows += QStringLiteral("FF FC FF FF|命令尾|命令结束");
    return rows;
}

// Each constant is a "bytes|field|meaning" row in the form rowsOf produces, so the expected lists
// can be built from them directly.
const QString com1 = QStringLiteral("00|发送端口|COM1");
const QString rs485 = QStringLiteral("08|发送端口|RS485");
const QString baud9600 = QStringLiteral("03|波特率|9600");
const QString baud38400 = QStringLiteral("06|波特率|38400");
const QString format0 = QStringLiteral("00|数据位设置|字长8位,1位停止位,无奇偶校验");

QStringList relayRows(const QString &operation, const QString &action)
{
    // The seven relay bytes split into five rows: the three-byte frame head 4C 1C 07, the
    // operation, the device ID, the action and the closing 23.
    return {QStringLiteral("4C 1C 07|继电器帧头|VANTREL继电器命令"), operation,
            QStringLiteral("0C|设备ID|12号设备"), action, QStringLiteral("23|继电器帧尾|帧结束")};
}

const QString perRelay = QStringLiteral("01|操作|单路继电器操作");
const QString allRelays = QStringLiteral("02|操作|1-8路继电器一起操作");
// Note carried by every line that matches a line of device 12's listing.
const QString listingNote12 = QStringLiteral(
    "套用到表单后按《确定》，写出的是12号设备的整份VANTREL继电器命令（22行），这一行是其中之一。");

// A heading row, standing before each part of a line of several commands, starts with '#'.
QStringList rowsOf(const CommandExplanation &explanation)
{
    QStringList rows;
    // Each row becomes one GBK-decoded string, so comparing the lists reports the first differing
    // row in full.
    for (const cordanex::ExplanationRow &row : explanation.rows)
        rows += (row.heading ? QStringLiteral("#") : QString()) + gbk::toUnicode(row.bytes) + '|' +
                gbk::toUnicode(row.field) + '|' + gbk::toUnicode(row.meaning);
    return rows;
}

QStringList notesOf(const CommandExplanation &explanation)
{
    QStringList notes;
    for (const QByteArray &note : explanation.notes)
        notes += gbk::toUnicode(note);
    return notes;
}

} // namespace

void TestCommandExplainer::explainsCommands_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("notes");

    // Kinds travel through the table as int, so CommandKind never has to be registered as a
    // metatype.
    const int send = int(CommandKind::SendCommand);
    const int relay = int(CommandKind::RelayCommand);
    const int channel = int(CommandKind::ChannelFrame);
    const QStringList noNotes;

    // The builder test writes this same line from an ASCII form, yet it reads back as HEX "41 42";
    // both forms build the same bytes.
    QTest::newRow("ascii AB on COM1")
        << QByteArray("EE B3 00 03 00 41 42 FF FC FF FF\r\n") << send
        << QStringLiteral("发送命令：从COM1发送2字节数据")
        << sendRows(com1, baud9600, format0, {QStringLiteral("41 42|数据（2字节）|文本：“AB”")},
                    false)
        << describe(hexForm(0, 3, 0, "41 42")) << noNotes;
    QTest::newRow("ascii AB with the line break")
        << QByteArray("EE B3 00 03 00 41 42 0D 0A FF FC FF FF\r\n") << send
        << QStringLiteral("发送命令：从COM1发送2字节数据，加换行")
        << sendRows(com1, baud9600, format0, {QStringLiteral("41 42|数据（2字节）|文本：“AB”")},
                    true)
        << describe(withLineBreak(hexForm(0, 3, 0, "41 42"))) << noNotes;
    // The escaped line reads back with escapedOutput set. The \x form only adds a suffix to the
    // summary; the rows are those of the plain bytes.
    QTest::newRow("escaped COM3 115200 format 10")
        << QByteArray("\\xEE\\xB3\\x02\\x08\\x0A\\x01\\xA0\\xFF\\xFF\\xFC\\xFF\\xFF\r\n") << send
        << QStringLiteral("发送命令：从COM3发送3字节数据（中控命令格式）")
        << sendRows(QStringLiteral("02|发送端口|COM3"), QStringLiteral("08|波特率|115200"),
                    QStringLiteral("0A|数据位设置|字长8位,1位停止位,偶校验"),
                    {QStringLiteral("01 A0 FF|数据（3字节）|不是可显示的文本")}, false)
        << describe(escaped(hexForm(2, 8, 10, "01 A0 FF"))) << noNotes;
    // The line still parses without its trailing CR LF, and the 0D 0A ahead of the tail reads as
    // the ticked line break, not as data.
    QTest::newRow("escaped with the line break, without the CR LF")
        << QByteArray("\\xEE\\xB3\\x00\\x03\\x00\\x41\\x42\\x0D\\x0A\\xFF\\xFC\\xFF\\xFF") << send
        << QStringLiteral("发送命令：从COM1发送2字节数据，加换行（中控命令格式）")
        << sendRows(com1, baud9600, format0, {QStringLiteral("41 42|数据（2字节）|文本：“AB”")},
                    true)
        << describe(escaped(withLineBreak(hexForm(0, 3, 0, "41 42")))) << noNotes;
    // RS485 data reads back as device 1, the device that sends its payload.
    QTest::newRow("RS485 other device")
        << QByteArray("EE B3 08 06 00 55 AA FF FC FF FF\r\n") << send
        << QStringLiteral("发送命令：从RS485发送2字节数据")
        << sendRows(rs485, baud38400, format0,
                    {QStringLiteral("55 AA|数据（2字节）|文本：“U·”（·为不可显示的字节）")}, false)
        << describe(hexForm(8, 6, 0, "55 AA")) << noNotes;
    // A command with no data bytes reads back to a payload of one space, because an empty payload
    // makes the builder write only a message while " " builds this exact line.
    QTest::newRow("no data bytes: the form holds a space")
        << QByteArray("EE B3 00 03 00 FF FC FF FF\r\n") << send
        << QStringLiteral("发送命令：从COM1发送0字节数据")
        << sendRows(com1, baud9600, format0, {QStringLiteral("|数据|无数据（0字节）")}, false)
        << describe(hexForm(0, 3, 0, " ")) << noNotes;
    // Data bytes are decoded as GBK for the meaning column, so two bytes can show as one
    // character. Port 07, baud 00 and format 15 are accepted.
    QTest::newRow("chinese text in the data")
        << gbk::fromUnicode(QStringLiteral("EE B3 07 00 15 D6 D0 20 31 FF FC FF FF")) << send
        << QStringLiteral("发送命令：从COM8发送4字节数据")
        << sendRows(QStringLiteral("07|发送端口|COM8"), QStringLiteral("00|波特率|1200"),
                    QStringLiteral("15|数据位设置|字长5位,2位停止位,空白0校验"),
                    {QStringLiteral("D6 D0 20 31|数据（4字节）|文本：“中 1”")}, false)
        << describe(hexForm(7, 0, 21, "D6 D0 20 31")) << noNotes;
    // Input is normalised: lower case, pairs run together, full-width spaces and a lone LF all
    // give the same rows and form as the plain line.
    QTest::newRow("lower case, runs without spaces, full-width spaces and LF only")
        << gbk::fromUnicode(QStringLiteral("ee b3　00 03 00 4142 fffcffff\n")) << send
        << QStringLiteral("发送命令：从COM1发送2字节数据")
        << sendRows(com1, baud9600, format0, {QStringLiteral("41 42|数据（2字节）|文本：“AB”")},
                    false)
        << describe(hexForm(0, 3, 0, "41 42")) << noNotes;
    // Worked count: 253 "0D " pairs plus 0D 0A make 255 data bytes. Only the last 0D 0A before the
    // tail counts as the line break, so 257 bytes sit between the codes and the tail, and the
    // command still keeps within the 255-byte data limit.
    QTest::newRow("255 data bytes and the line break")
        << QByteArray("EE B3 00 03 00 " + QByteArray("0D ").repeated(253) +
                      "0D 0A 0D 0A FF FC FF FF")
        << send << QStringLiteral("发送命令：从COM1发送255字节数据，加换行")
        << sendRows(com1, baud9600, format0,
                    {QStringLiteral("%1|数据（255字节）|不是可显示的文本")
                         .arg(QString::fromLatin1("0D ").repeated(253) + "0D 0A")},
                    true)
        << describe(withLineBreak(hexForm(0, 3, 0, QByteArray("0D ").repeated(253) + "0D 0A")))
        << noNotes;
    // The line is explained, and its form keeps baud 03 and format 01. A note warns that the form
    // forces other values for RS485, so applying the form would not write this line back.
    QTest::newRow("RS485 at 9600 cannot be set in the form")
        << QByteArray("EE B3 08 03 01 55 FF FC FF FF") << send
        << QStringLiteral("发送命令：从RS485发送1字节数据")
        << sendRows(rs485, baud9600, QStringLiteral("01|数据位设置|字长8位,2位停止位,无奇偶校验"),
                    {QStringLiteral("55|数据（1字节）|文本：“U”")}, false)
        << describe(hexForm(8, 3, 1, "55"))
        << QStringList{QStringLiteral(
               "表单选RS485时波特率固定为38400、数据位设置固定为“字长8位,1位停止位,无奇偶校验”；"
               "这条命令是9600、“字长8位,2位停止位,无奇偶校验”，"
               "套用到表单后按《确定》写出的命令在这两处会不同。")};

    // The lines of device 12's listing.
    QTest::newRow("listing: open relay 1")
        << QByteArray("EE B3 08 06 00 4C 1C 07 01 0C 00 23 FF FC FF FF\r\n") << relay
        << QStringLiteral("VANTREL继电器命令：12号设备，开启第1路继电器")
        << sendRows(rs485, baud38400, format0,
                    relayRows(perRelay, QStringLiteral("00|动作|开启第1路继电器")), false)
        << describe(vantrel(6, 0, 12)) << QStringList{listingNote12};
    // Listing lines match with or without the trailing CR LF, and each reads back as the device-12
    // listing form with baud 06 and format 00.
    QTest::newRow("listing: open relay 8")
        << QByteArray("EE B3 08 06 00 4C 1C 07 01 0C 07 23 FF FC FF FF") << relay
        << QStringLiteral("VANTREL继电器命令：12号设备，开启第8路继电器")
        << sendRows(rs485, baud38400, format0,
                    relayRows(perRelay, QStringLiteral("07|动作|开启第8路继电器")), false)
        << describe(vantrel(6, 0, 12)) << QStringList{listingNote12};
    QTest::newRow("listing: close relay 1")
        << QByteArray("EE B3 08 06 00 4C 1C 07 01 0C 80 23 FF FC FF FF") << relay
        << QStringLiteral("VANTREL继电器命令：12号设备，关闭第1路继电器")
        << sendRows(rs485, baud38400, format0,
                    relayRows(perRelay, QStringLiteral("80|动作|关闭第1路继电器")), false)
        << describe(vantrel(6, 0, 12)) << QStringList{listingNote12};
    QTest::newRow("listing: close relay 8")
        << QByteArray("EE B3 08 06 00 4C 1C 07 01 0C 87 23 FF FC FF FF") << relay
        << QStringLiteral("VANTREL继电器命令：12号设备，关闭第8路继电器")
        << sendRows(rs485, baud38400, format0,
                    relayRows(perRelay, QStringLiteral("87|动作|关闭第8路继电器")), false)
        << describe(vantrel(6, 0, 12)) << QStringList{listingNote12};
    // Operation 02 acts on relays 1-8 together with action 00 or FF; operation 01 names one relay,
    // with 00-07 to open and 80-87 to close.
    QTest::newRow("listing: all on in sequence")
        << QByteArray("EE B3 08 06 00 4C 1C 07 02 0C 00 23 FF FC FF FF") << relay
        << QStringLiteral("VANTREL继电器命令：12号设备，1-8路继电器时序开启")
        << sendRows(rs485, baud38400, format0,
                    relayRows(allRelays, QStringLiteral("00|动作|1-8路继电器时序开启")), false)
        << describe(vantrel(6, 0, 12)) << QStringList{listingNote12};
    QTest::newRow("listing: all off at once")
        << QByteArray("EE B3 08 06 00 4C 1C 07 02 0C FF 23 FF FC FF FF") << relay
        << QStringLiteral("VANTREL继电器命令：12号设备，1-8路继电器立即关闭")
        << sendRows(rs485, baud38400, format0,
                    relayRows(allRelays, QStringLiteral("FF|动作|1-8路继电器立即关闭")), false)
        << describe(vantrel(6, 0, 12)) << QStringList{listingNote12};
    // The listing writes no relay frame with a line break, so this line keeps the relay kind and
    // rows but reads back as device 1 data, with a note saying so.
    QTest::newRow("relay line with a line break is not a listing line")
        << QByteArray("EE B3 08 06 00 4C 1C 07 01 0C 00 23 0D 0A FF FC FF FF") << relay
        << QStringLiteral("VANTREL继电器命令：12号设备，开启第1路继电器")
        << sendRows(rs485, baud38400, format0,
                    relayRows(perRelay, QStringLiteral("00|动作|开启第1路继电器")), true)
        << describe(withLineBreak(hexForm(8, 6, 0, "4C 1C 07 01 0C 00 23")))
        << QStringList{QStringLiteral("VANTREL继电器命令列表里没有这样写的一行，"
                                      "套用时选“其它设备”，以HEX格式写出同样的数据。")};
    // The listing is only written plain, so an escaped relay frame also reads back as RS485 data
    // in HEX.
    QTest::newRow("escaped relay line is not a listing line")
        << QByteArray("\\xEE\\xB3\\x08\\x06\\x00\\x4C\\x1C\\x07\\x02\\x0C\\xFF\\x23\\xFF\\xFC"
                      "\\xFF\\xFF\r\n")
        << relay
        << QStringLiteral("VANTREL继电器命令：12号设备，1-8路继电器立即关闭（中控命令格式）")
        << sendRows(rs485, baud38400, format0,
                    relayRows(allRelays, QStringLiteral("FF|动作|1-8路继电器立即关闭")), false)
        << describe(escaped(hexForm(8, 6, 0, "4C 1C 07 02 0C FF 23")))
        << QStringList{QStringLiteral("VANTREL继电器命令列表里没有这样写的一行，"
                                      "套用时选“其它设备”，以HEX格式写出同样的数据。")};
    // These seven bytes start with the frame head but carry an unknown operation, device ID 10
    // outside 01-0F, an unknown action and the end byte 24. They are still split into relay fields
    // with each fault named, yet the kind stays SendCommand and the form sends them as data.
    QTest::newRow("seven bytes the relay device does not know are plain data")
        << QByteArray("EE B3 08 06 00 4C 1C 07 05 10 08 24 FF FC FF FF") << send
        << QStringLiteral("发送命令：从RS485发送7字节数据")
        << sendRows(rs485, baud38400, format0,
                    {QStringLiteral("4C 1C 07|继电器帧头|VANTREL继电器命令"),
                     QStringLiteral("05|操作|未知操作（应为01或02）"),
                     QStringLiteral("10|设备ID|无效的设备ID（应为01-0F）"),
                     QStringLiteral("08|动作|未知动作"), QStringLiteral("24|继电器帧尾|应为23")},
                    false)
        << describe(hexForm(8, 6, 0, "4C 1C 07 05 10 08 24")) << noNotes;

    // Channel frames as the IR learning tool copies them.
    const QString notACommand =
        QStringLiteral("这是红外学习工具复制的红外通道码，不是发送命令，不能套用到表单。");
    // A channel frame is one byte from E3-EA followed by raw IR data; it is explained but yields
    // no form.
    QTest::newRow("channel IR1, escaped")
        << QByteArray("\\xE3\\x0A\\x1B\\x2C") << channel
        << QStringLiteral("红外通道码：从IR1发送3字节红外数据")
        << QStringList{QStringLiteral("E3|红外通道|IR1"),
                       QStringLiteral("0A 1B 2C|红外数据|长度3字节")}
        << QStringLiteral("none") << QStringList{notACommand};
    // The lower-case "ab" is read, and the row shows it as AB.
    QTest::newRow("channel IR4, spaced, lower case kept as typed")
        << QByteArray("E6 12 ab\r\n") << channel
        << QStringLiteral("红外通道码：从IR4发送2字节红外数据")
        << QStringList{QStringLiteral("E6|红外通道|IR4"),
                       QStringLiteral("12 AB|红外数据|长度2字节")}
        << QStringLiteral("none") << QStringList{notACommand};
    // A lone channel byte is a valid frame with zero IR bytes.
    QTest::newRow("channel IR8 without IR data")
        << QByteArray("\\xEA") << channel << QStringLiteral("红外通道码：从IR8发送0字节红外数据")
        << QStringList{QStringLiteral("EA|红外通道|IR8"),
                       QStringLiteral("|红外数据|无红外数据（长度0字节）")}
        << QStringLiteral("none") << QStringList{notACommand};
}

void TestCommandExplainer::explainsCommands()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(QString, summary);
    QFETCH(QStringList, rows);
    QFETCH(QString, form);
    QFETCH(QStringList, notes);

    const CommandExplanation explanation = explainCommand(line);
    // An empty message marks success; the remaining fields are then compared as text.
    QCOMPARE(gbk::toUnicode(explanation.message), QString());
    QCOMPARE(int(explanation.kind), kind);
    QCOMPARE(gbk::toUnicode(explanation.summary), summary);
    QCOMPARE(rowsOf(explanation), rows);
    QCOMPARE(describe(explanation.form), form);
    QCOMPARE(notesOf(explanation), notes);
}

void TestCommandExplainer::reportsWhatIsWrong_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    // An empty line, CR LF alone, and ASCII or full-width spaces alone all give the same
    // empty-line message.
    const QString empty = QStringLiteral(
        "这一行是空的，请把光标放在要解析的命令所在的行，或选中一条命令，然后再解析。");
    QTest::newRow("empty line") << QByteArray() << empty;
    QTest::newRow("CR LF only") << QByteArray("\r\n") << empty;
    QTest::newRow("spaces only") << gbk::fromUnicode(QStringLiteral(" 　 ")) << empty;

    // Positions in this message count characters from 1, and a GBK character counts as one: in "EE
    // B3 0G 03" the G is character 8.
    const QString notHex = QStringLiteral("第%1个字符%2不是十六进制数字，命令只能由0-9、A-F组成。");
    QTest::newRow("letter after a digit") << QByteArray("EE B3 0G 03") << notHex.arg(8).arg("“G”");
    // The backslashes and x's are counted too, so the G is character 11.
    QTest::newRow("IR2 code typed with a G")
        << QByteArray("\\xE4\\x12\\xG4") << notHex.arg(11).arg("“G”");
    // A heading line of the listing fails on its first character, so a pasted heading is refused
    // rather than skipped.
    QTest::newRow("a heading of the relay listing")
        << gbk::fromUnicode(QStringLiteral("开启VANTREL的1-8路继电器命令：\r\n"))
        << notHex.arg(1).arg("“开”");
    QTest::newRow("chinese character after ascii counts as one character")
        << gbk::fromUnicode(QStringLiteral("中文EE")) << notHex.arg(1).arg("“中”");
    // Characters that do not print, such as a tab, are named in words instead of being quoted.
    QTest::newRow("tab between bytes")
        << QByteArray("EE B3\t00") << notHex.arg(6).arg(QStringLiteral("（制表符）"));
    // A CR does not separate bytes, so selecting two lines fails at the CR: "EE B3" takes five
    // characters, and the CR is character 6.
    QTest::newRow("two lines selected")
        << QByteArray("EE B3\r\nEE B3") << notHex.arg(6).arg(QStringLiteral("（回车）"));
    // Each command on a line of its own is what the host needs, so two whole ones selected are
    // not commands run together: the line break is what cannot be read.
    QTest::newRow("two whole commands selected, each on its line")
        << QByteArray("EE B3 00 03 00 41 42 FF FC FF FF\r\nEE B3 02 04 00 43 44 FF FC FF FF")
        << notHex.arg(33).arg(QStringLiteral("（回车）"));
    QTest::newRow("0x prefix") << QByteArray("0xEE 0xB3") << notHex.arg(2).arg("“x”");
    QTest::newRow("backslash without x") << QByteArray("\\EE") << notHex.arg(1).arg("“\\”");
    // Bytes that do not form a GBK character are named by their hex values instead of being
    // quoted.
    QTest::newRow("byte that is no GBK character")
        << QByteArray("EE \x80\x7F") << notHex.arg(4).arg(QStringLiteral("（字节80 7F）"));

    // The position points at the digit left without a partner: in "EE B30 03" the run B30 starts
    // at character 4, so its third digit, at 6, is reported.
    const QString odd =
        QStringLiteral("第%1个字符处的十六进制数字不成对，每个字节应为两位十六进制数字。");
    QTest::newRow("single digit") << QByteArray("EE B3 0 03") << odd.arg(7);
    QTest::newRow("three digits in a run") << QByteArray("EE B30 03") << odd.arg(6);
    // In the \x form each \x must be followed by two digits; here the lone E at character 3 is
    // reported.
    QTest::newRow("escaped single digit") << QByteArray("\\xE\\xB3") << odd.arg(3);
    // Position 5 is the backslash of the last \x, which has no digits after it.
    QTest::newRow("missing digits after the last \\x")
        << QByteArray("\\xEE\\x\r\n") << QStringLiteral("第5个字符“\\x”后缺少两位十六进制数字。");

    // From here on, positions count bytes, not characters.
    const QString noHead = QStringLiteral(
        "缺少命令头：发送命令应以EE B3开头，红外通道码应以E3-EA开头，这一行的第%1字节是%2。");
    QTest::newRow("no head") << QByteArray("00 03 00 41 FF FC FF FF") << noHead.arg(1).arg("00");
    QTest::newRow("head broken in its second byte")
        << QByteArray("EE B4 00 03 00 FF FC FF FF") << noHead.arg(2).arg("B4");
    // EB is one past the last channel byte EA, so it starts neither a channel frame nor a send
    // command.
    QTest::newRow("byte after the channel codes") << QByteArray("EB 01") << noHead.arg(1).arg("EB");

    // The message quotes the last bytes of the line, at most four: "EE B3" alone ends at byte 2
    // and quotes both bytes.
    const QString noTail =
        QStringLiteral("缺少命令尾：发送命令应以FF FC FF FF结尾，这一行结束在第%1字节，最后是%2。");
    QTest::newRow("no tail") << QByteArray("EE B3 00 03 00 41 42")
                             << noTail.arg(7).arg("03 00 41 42");
    // FF FC FF alone is not a tail; with the CR LF set aside, the line ends at byte 9.
    QTest::newRow("tail cut short")
        << QByteArray("EE B3 00 03 00 41 FF FC FF\r\n") << noTail.arg(9).arg("41 FF FC FF");
    QTest::newRow("head alone") << QByteArray("EE B3") << noTail.arg(2).arg("EE B3");
    QTest::newRow("first head byte alone") << QByteArray("\\xEE") << noTail.arg(1).arg("EE");

    // A head and tail with fewer than three codes between them are reported with the number of
    // bytes found.
    QTest::newRow("codes missing")
        << QByteArray("EE B3 00 03 FF FC FF FF")
        << QStringLiteral("命令不完整：命令头EE B3与命令尾FF FC FF FF之间应依次是发送端口、"
                          "波特率和数据位设置代码，这里只有2字节。");
    // Valid codes run up to 08 for the port, 08 for the baud rate and 15 for the format; the
    // several-command rows rely on the same limits.
    QTest::newRow("port code 09")
        << QByteArray("EE B3 09 03 00 FF FC FF FF")
        << QStringLiteral("第3字节09不是有效的发送端口代码，应为00-07（COM1-COM8）或08（RS485）。");
    QTest::newRow("baud code 09")
        << QByteArray("EE B3 00 09 00 41 FF FC FF FF")
        << QStringLiteral("第4字节09不是有效的波特率代码，应为00-08（1200-115200）。");
    QTest::newRow("format code 16")
        << QByteArray("EE B3 00 03 16 41 FF FC FF FF")
        << QStringLiteral("第5字节16不是有效的数据位设置代码，应为00-15。");

    // The relay frame is counted from byte 6, after the head and codes. A 0D 0A just before the
    // tail is first taken as the line break, so "4C 1C 07 0D 0A" counts as 3 bytes.
    const QString relayLength = QStringLiteral(
        "第6字节起的VANTREL继电器命令有%1字节，应为7字节：4C 1C 07、操作、设备ID、动作、23。");
    QTest::newRow("relay line without its 23")
        << QByteArray("EE B3 08 06 00 4C 1C 07 01 0C 00 FF FC FF FF") << relayLength.arg(6);
    QTest::newRow("relay line with a byte too many")
        << QByteArray("EE B3 08 06 00 4C 1C 07 01 0C 00 23 23 FF FC FF FF") << relayLength.arg(8);
    QTest::newRow("relay frame head alone, line break aside")
        << QByteArray("EE B3 08 06 00 4C 1C 07 0D 0A FF FC FF FF") << relayLength.arg(3);

    // 256 data bytes is one more than a command may hold.
    QTest::newRow("256 data bytes")
        << QByteArray("EE B3 00 03 00 " + QByteArray("41 ").repeated(256) + "FF FC FF FF")
        << QStringLiteral("第6字节起的数据有256字节，抱歉，目前暂支持一条命令长度不超过255字节。");
}

void TestCommandExplainer::reportsWhatIsWrong()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);

    // A failed explanation carries only its message: it is not valid and has no rows and no form.
    const CommandExplanation explanation = explainCommand(line);
    QCOMPARE(gbk::toUnicode(explanation.message), message);
    QVERIFY(!explanation.isValid());
    QVERIFY(explanation.rows.isEmpty());
    QVERIFY(!explanation.form);
}

namespace {

// Expected as the last note of every line that holds several parts.
const QString cannotApply =
    QStringLiteral("一行里有几段命令时不能套用到表单：请只留下要套用的那一条命令，再解析。");

// Summary of a line holding several parts; the count covers every part, not just the explained
// ones.
QString severalSummary(int parts)
{
    return QStringLiteral("这一行有%1段命令连在一起，主机收到的会是一条错误的命令；"
                          "每条命令应单独占一行。")
        .arg(parts);
}

// Note for a cut where a tail is followed directly by more bytes; nextByte is the 1-based byte
// where the next part starts.
QString noLineBreakAfterTail(int part, int nextByte)
{
    return QStringLiteral("第%1段的命令尾FF FC FF FF之后没有换行，第%2字节起紧接着第%3段。")
        .arg(part)
        .arg(nextByte)
        .arg(part + 1);
}

// Note for a cut at a new head inside a part that has no tail yet.
QString headWithoutTail(int part, int nextByte)
{
    return QStringLiteral(
               "第%1段缺少命令尾FF FC FF FF：第%2字节起又是命令头EE B3，是第%3段的开头。")
        .arg(part)
        .arg(nextByte)
        .arg(part + 1);
}

// Heading row text: '#' marks it, bytes holds the whole part, and from and to are the part's
// 1-based byte positions in the line.
QString heading(const QString &bytes, int part, int from, int to, const QString &meaning)
{
    return QStringLiteral("#%1|第%2段（第%3-%4字节）|%5")
        .arg(bytes)
        .arg(part)
        .arg(from)
        .arg(to)
        .arg(meaning);
}

// "EE B3 00 03 00 41 FF FC FF FF": COM1, 9600, data "A".
QStringList rowsOfComOneA(bool lineBreak = false)
{
    return sendRows(com1, baud9600, format0, {QStringLiteral("41|数据（1字节）|文本：“A”")},
                    lineBreak);
}

} // namespace

void TestCommandExplainer::explainsEachOfSeveralCommands_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("notes");

    // A 10-byte part, which fills bytes 1-10 in each row below that opens with it.
    const QString a = QStringLiteral("EE B3 00 03 00 41 FF FC FF FF");
    const QString sentA = QStringLiteral("发送命令：从COM1发送1字节数据");
    // COM4, 19200, data 01 02: what the builder appends after a pasted line that had no break.
    const QString com4 = QStringLiteral("EE B3 03 05 00 01 02 FF FC FF FF");
    const QStringList com4Rows =
        sendRows(QStringLiteral("03|发送端口|COM4"), QStringLiteral("05|波特率|19200"), format0,
                 {QStringLiteral("01 02|数据（2字节）|不是可显示的文本")}, false);
    const QString sentCom4 = QStringLiteral("发送命令：从COM4发送2字节数据");

    // The second command starts at byte 11, right after the first tail, so part 1 gets the
    // no-line-break note.
    QTest::newRow("a command written right after a pasted one")
        << QByteArray("EE B3 00 03 00 41 FF FC FF FFEE B3 03 05 00 01 02 FF FC FF FF\r\n")
        << severalSummary(2)
        << QStringList{heading(a, 1, 1, 10, sentA)} + rowsOfComOneA() +
               QStringList{heading(com4, 2, 11, 21, sentCom4)} + com4Rows
        << QStringList{noLineBreakAfterTail(1, 11), cannotApply};
    // Spaced and \x parts can share a line. Positions count decoded bytes, so the escaped part
    // still spans bytes 11-21, and only its heading carries the escaped suffix.
    QTest::newRow("escaped after spaced: each part keeps its own form")
        << QByteArray("EE B3 00 03 00 41 FF FC FF FF\\xEE\\xB3\\x03\\x05\\x00\\x01\\x02\\xFF"
                      "\\xFC\\xFF\\xFF")
        << severalSummary(2)
        << QStringList{heading(a, 1, 1, 10, sentA)} + rowsOfComOneA() +
               QStringList{
                   heading(com4, 2, 11, 21, sentCom4 + QStringLiteral("（中控命令格式）"))} +
               com4Rows
        << QStringList{noLineBreakAfterTail(1, 11), cannotApply};
    // The second head splits the line. Part 1, bytes 1-6, fails with the missing-tail message and
    // gets only its heading row, while part 2 is explained in full.
    QTest::newRow("a head in the middle: the first command lost its tail")
        << QByteArray("EE B3 00 03 00 42 EE B3 00 03 00 41 FF FC FF FF") << severalSummary(2)
        << QStringList{heading(
                           QStringLiteral("EE B3 00 03 00 42"), 1, 1, 6,
                           QStringLiteral("缺少命令尾：发送命令应以FF FC FF FF结尾，这一行结束在"
                                          "第6字节，最后是00 03 00 42。")),
                       heading(a, 2, 7, 16, sentA)} +
               rowsOfComOneA()
        << QStringList{headWithoutTail(1, 7), cannotApply};
    // The 0D 0A after the tail forms a part of its own and fails for want of a head; the 0D 0A
    // inside part 1 is its line break.
    QTest::newRow("bytes after the tail that are no command")
        << QByteArray("EE B3 00 03 00 41 0D 0A FF FC FF FF 0D 0A") << severalSummary(2)
        << QStringList{heading(QStringLiteral("EE B3 00 03 00 41 0D 0A FF FC FF FF"), 1, 1, 12,
                               sentA + QStringLiteral("，加换行"))} +
               rowsOfComOneA(true) +
               QStringList{
                   heading(QStringLiteral("0D 0A"), 2, 13, 14,
                           QStringLiteral("缺少命令头：发送命令应以EE B3开头，红外通道码应以"
                                          "E3-EA开头，这一行的第1字节是0D。"))}
        << QStringList{noLineBreakAfterTail(1, 13), cannotApply};
    // Each 16-byte relay line is one part, at bytes 1-16, 17-32 and 33-48, with a no-line-break
    // note at each of the two cuts.
    QTest::newRow("three relay lines of a listing run together")
        << QByteArray("EE B3 08 06 00 4C 1C 07 01 0C 00 23 FF FC FF FF"
                      "EE B3 08 06 00 4C 1C 07 01 0C 80 23 FF FC FF FF"
                      "EE B3 08 06 00 4C 1C 07 02 0C FF 23 FF FC FF FF")
        << severalSummary(3)
        << QStringList{heading(QStringLiteral("EE B3 08 06 00 4C 1C 07 01 0C 00 23 FF FC FF FF"), 1,
                               1, 16,
                               QStringLiteral("VANTREL继电器命令：12号设备，开启第1路继电器"))} +
               sendRows(rs485, baud38400, format0,
                        relayRows(perRelay, QStringLiteral("00|动作|开启第1路继电器")), false) +
               QStringList{
                   heading(QStringLiteral("EE B3 08 06 00 4C 1C 07 01 0C 80 23 FF FC FF FF"), 2, 17,
                           32, QStringLiteral("VANTREL继电器命令：12号设备，关闭第1路继电器"))} +
               sendRows(rs485, baud38400, format0,
                        relayRows(perRelay, QStringLiteral("80|动作|关闭第1路继电器")), false) +
               QStringList{heading(
                   QStringLiteral("EE B3 08 06 00 4C 1C 07 02 0C FF 23 FF FC FF FF"), 3, 33, 48,
                   QStringLiteral("VANTREL继电器命令：12号设备，1-8路继电器立即关闭"))} +
               sendRows(rs485, baud38400, format0,
                        relayRows(allRelays, QStringLiteral("FF|动作|1-8路继电器立即关闭")), false)
        << QStringList{noLineBreakAfterTail(1, 17), noLineBreakAfterTail(2, 33), cannotApply};

    // A head in the data starts a command only with codes the form has: the highest port,
    // baud and format codes do, one more does not, and neither does a head without its codes.
    const QString head = QStringLiteral("EE B3 00 03 00 EE B3 %1 FF FC FF FF");
    // Message for part 1 when a head with codes cuts the line after byte 5.
    const QString codesMissing = QStringLiteral(
        "缺少命令尾：发送命令应以FF FC FF FF结尾，这一行结束在第5字节，最后是B3 00 03 00。");
    // 08, 08 and 15 are the highest port, baud and format codes, so the second head starts part 2
    // at byte 6, a command with no data bytes.
    QTest::newRow("head in the data with codes 08 08 15")
        << head.arg("08 08 15").toLatin1() << severalSummary(2)
        << QStringList{heading(QStringLiteral("EE B3 00 03 00"), 1, 1, 5, codesMissing),
                       heading(QStringLiteral("EE B3 08 08 15 FF FC FF FF"), 2, 6, 14,
                               QStringLiteral("发送命令：从RS485发送0字节数据"))} +
               sendRows(rs485, QStringLiteral("08|波特率|115200"),
                        QStringLiteral("15|数据位设置|字长5位,2位停止位,空白0校验"),
                        {QStringLiteral("|数据|无数据（0字节）")}, false)
        << QStringList{headWithoutTail(1, 6), cannotApply};
    // One code one past its limit leaves the second head as data, and the empty summary makes the
    // slot check only that the line is not split.
    for (const char *codes : {"09 08 15", "08 09 15", "08 08 16"}) {
        QTest::addRow("head in the data with codes %s stays data", codes)
            << head.arg(codes).toLatin1() << QString() << QStringList() << QStringList();
    }
    // A head needs all three codes after it to start a part; with only two, the bytes stay data of
    // the first command.
    QTest::newRow("head and two codes at the end stay data")
        << QByteArray("EE B3 00 03 00 41 EE B3 00 03") << QString() << QStringList()
        << QStringList();
    // With three codes, the head at byte 7 starts part 2, which has no tail either and fails with
    // the byte-5 message.
    QTest::newRow("head and three codes at the end start a command")
        << QByteArray("EE B3 00 03 00 41 EE B3 00 03 00") << severalSummary(2)
        << QStringList{heading(
                           QStringLiteral("EE B3 00 03 00 41"), 1, 1, 6,
                           QStringLiteral("缺少命令尾：发送命令应以FF FC FF FF结尾，这一行结束在"
                                          "第6字节，最后是00 03 00 41。")),
                       heading(QStringLiteral("EE B3 00 03 00"), 2, 7, 11, codesMissing)}
        << QStringList{headWithoutTail(1, 7), cannotApply};
    // IR data is raw bytes: a channel frame holding a tail and a head is one frame.
    QTest::newRow("channel frame holding a tail and a head")
        << QByteArray("\\xE5\\xFF\\xFC\\xFF\\xFF\\xEE\\xB3\\x00\\x03\\x00") << QString()
        << QStringList() << QStringList();
}

// A line of several commands gives one heading row and the rows of each part, names the fault
// at each cut, and gives no form. Rows without a summary are lines read as one command (or as
// one that cannot be read).
void TestCommandExplainer::explainsEachOfSeveralCommands()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, summary);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, notes);

    const CommandExplanation explanation = explainCommand(line);
    // The line may still be valid or an error here; only the absence of a split is checked.
    if (summary.isEmpty()) {
        QVERIFY(explanation.kind != CommandKind::SeveralCommands);
        QVERIFY(std::none_of(explanation.rows.cbegin(), explanation.rows.cend(),
                             [](const cordanex::ExplanationRow &row) { return row.heading; }));
        return;
    }
    QCOMPARE(gbk::toUnicode(explanation.message), QString());
    QCOMPARE(int(explanation.kind), int(CommandKind::SeveralCommands));
    QCOMPARE(gbk::toUnicode(explanation.summary), summary);
    QCOMPARE(rowsOf(explanation), rows);
    QCOMPARE(notesOf(explanation), notes);
    // A split line never yields a form, since no single command could be applied.
    QVERIFY(!explanation.form);
}

// Thousands of commands pasted as one line: every part is counted, the first ones explained.
void TestCommandExplainer::explainsOnlyTheFirstPartsOfALongRun()
{
    const QByteArray command("EE B3 00 03 00 41 FF FC FF FF");
    // The cap itself, one past it, and far past it.
    for (const qsizetype parts :
         {cordanex::maxExplainedParts, cordanex::maxExplainedParts + 1, qsizetype(5000)}) {
        // repeated runs the 10-byte command together with nothing between the copies, so each copy
        // becomes a part cut at its tail.
        const CommandExplanation explanation = explainCommand(command.repeated(parts));
        QCOMPARE(gbk::toUnicode(explanation.summary), severalSummary(int(parts)));
        const QStringList rows = rowsOf(explanation);
        const auto headings = std::count_if(rows.cbegin(), rows.cend(),
                                            [](const QString &row) { return row.startsWith('#'); });
        // Rows come only from the first maxExplainedParts parts, and each gives one heading plus
        // the rows of one COM1 "A" command.
        QCOMPARE(headings, cordanex::maxExplainedParts);
        QCOMPARE(rows.size(), cordanex::maxExplainedParts * (1 + rowsOfComOneA().size()));
        const QStringList notes = notesOf(explanation);
        // The note about listing only the first parts must appear exactly when the count exceeds
        // the cap.
        QCOMPARE(notes.contains(QStringLiteral("只列出了前20段。")),
                 parts > cordanex::maxExplainedParts);
        QCOMPARE(notes.last(), cannotApply);
    }
}

namespace {

// A HEX payload text for the bytes, split as a user might type it: spaces (ASCII or
// full-width) anywhere, or none, including inside a pair.
QByteArray typedHex(const QByteArray &bytes, QRandomGenerator &random)
{
    // Each byte becomes its high nibble, then its low nibble, as upper-case digits: 0x4C gives "4"
    // then "C".
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray fullWidthSpace("\xA1\xA1");
    QByteArray text;
    // One text in four starts with a space.
    if (random.bounded(4) == 0)
        text += ' ';
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        for (const char digit : {digits[value >> 4], digits[value & 0x0F]}) {
            text += digit;
            // After each digit, including between the two digits of a pair, one case in eight adds
            // an ASCII space and one in eight a full-width space.
            switch (random.bounded(8)) {
            case 0:
                text += ' ';
                break;
            case 1:
                text += fullWidthSpace;
                break;
            default:
                break;
            }
        }
    }
    return text;
}

QByteArray randomBytes(int size, QRandomGenerator &random)
{
    // Every byte is overwritten below, so the array needs no initial fill.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// Payload sizes with the edges weighted: none, one, the most, one too many.
int randomPayloadSize(QRandomGenerator &random)
{
    // One case in eight gives no bytes, one gives a single byte, and one gives 254-256 bytes, 256
    // being one past the limit; the other five give 1-39 bytes.
    switch (random.bounded(8)) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 254 + random.bounded(3);
    default:
        return random.bounded(1, 40);
    }
}

// Data that looks like a relay frame, right or of a wrong length, to reach the relay paths.
QByteArray relayLikePayload(QRandomGenerator &random)
{
    // The explicit length makes the array hold exactly the three head bytes.
    QByteArray frame("\x4C\x1C\x07", 3);
    // One time in three, the head is followed by 0-5 random bytes, 3 to 8 bytes in all, so most of
    // these frames lack the seven bytes a relay frame needs.
    if (random.bounded(3) == 0)
        return frame + randomBytes(random.bounded(6), random);
    const bool singleRelay = random.bounded(2) == 0;
    // Otherwise the frame is well formed and seven bytes long: operation 01 with action 00-07 or
    // 80-87, or operation 02 with 00 or FF, then device 01-0F and 23.
    frame += char(singleRelay ? 0x01 : 0x02);
    frame += char(random.bounded(1, 16));
    if (singleRelay)
        frame += char(random.bounded(8) + (random.bounded(2) ? 0x80 : 0x00));
    else
        frame += char(random.bounded(2) ? 0xFF : 0x00);
    frame += '\x23';
    return frame;
}

CommandForm randomForm(QRandomGenerator &random)
{
    CommandForm form;
    // Codes are weighted toward the RS485 defaults: port 8 in one case of three plus its share of
    // bounded(9), and baud 6 and format 0 likewise. Format entries run 0-21.
    form.portCode = random.bounded(3) == 0 ? 8 : random.bounded(9);
    form.baudCode = random.bounded(5) == 0 ? 6 : random.bounded(9);
    form.formatCode = random.bounded(5) == 0 ? 0 : random.bounded(22);
    form.payloadMode = random.bounded(2) ? PayloadMode::Hex : PayloadMode::Ascii;
    form.addLineBreak = random.bounded(2);
    form.escapedOutput = random.bounded(2);
    form.rs485Device = random.bounded(2);
    // deviceCode 1-15 covers the device IDs 01-0F that the explainer accepts.
    form.deviceCode = random.bounded(1, 16);

    // Relay-like data is used only on port 8, one time in three.
    QByteArray payload = form.portCode == 8 && random.bounded(3) == 0
                             ? relayLikePayload(random)
                             : randomBytes(randomPayloadSize(random), random);
    // A payload ending in CR LF reads back as the line break; dataAsWritten accounts for this.
    if (random.bounded(6) == 0)
        payload += "\r\n";
    if (form.payloadMode == PayloadMode::Hex)
        form.payloadText =
            payload.isEmpty() && random.bounded(2) ? QByteArray(" ") : typedHex(payload, random);
    else
        form.payloadText = payload;
    return form;
}

// The data bytes of the command the form writes, as the command shows them: a last 0D 0A
// reads as the line break.
QByteArray dataAsWritten(const CommandForm &form)
{
    // EncodePayload gives the bytes that the builder places between the codes and the tail.
    QByteArray data = cordanex::EncodePayload(form.payloadText, form.payloadMode).bytes;
    if (form.addLineBreak)
        data += "\r\n";
    // The explainer takes a final 0D 0A as the line break, whether it came from the tick or from
    // the payload, so it is dropped from the data that gets compared.
    if (data.endsWith("\r\n"))
        data.chop(2);
    return data;
}

} // namespace

// Every command line that BuildCommandText writes is read back into a form from which
// BuildCommandText writes the same line again. The one exception, by design: RS485 data that
// starts like a relay frame (4C 1C 07) but is not seven bytes long is refused as a broken
// relay line.
void TestCommandExplainer::everyBuiltCommandReadsBackToItsForm()
{
    // A fixed seed makes every run build the same 4000 forms, so a failure repeats with the same
    // context.
    QRandomGenerator random(20240612);
    for (int round = 0; round < 4000; ++round) {
        const CommandForm form = randomForm(random);
        const QByteArray output = BuildCommandText(form, QByteArray());
        // The builder may write several lines, as the relay listing does, and each line is checked
        // on its own.
        QList<QByteArray> lines = output.split('\n');
        lines.removeLast(); // after the last line break
        for (QByteArray line : lines) {
            line.chop(1); // the CR
            if (!line.startsWith("EE B3") && !line.startsWith("\\xEE"))
                continue; // a heading or a message
            // Half the lines are explained with CR LF and half without, and both must read the
            // same.
            const QByteArray input = random.bounded(2) ? line + "\r\n" : line;
            const QString context = QStringLiteral("round %1, %2, line %3")
                                        .arg(round)
                                        .arg(describe(form), QString::fromLatin1(line));
            const CommandExplanation explanation = explainCommand(input);

            const QByteArray data = dataAsWritten(form);
            // Device 0 ignores the payload and writes the listing, so only device 1 can write a
            // relay-headed data block of the wrong length, and the explainer refuses it.
            const bool brokenRelayLine = form.portCode == 8 && form.rs485Device == 1 &&
                                         data.startsWith("\x4C\x1C\x07") && data.size() != 7;
            if (brokenRelayLine) {
                // Only the seven-byte length message is checked, and the round trip is skipped for
                // such lines.
                QVERIFY2(gbk::toUnicode(explanation.message).contains(QStringLiteral("应为7字节")),
                         qPrintable(context));
                continue;
            }
            QVERIFY2(explanation.isValid(),
                     qPrintable(context + " gives " + gbk::toUnicode(explanation.message)));
            QVERIFY2(explanation.form, qPrintable(context));

            const CommandForm &read = *explanation.form;
            const QByteArray rebuilt = BuildCommandText(read, QByteArray());
            // A line read as device 0 came from a listing, so rebuilding writes the whole listing:
            // it must equal the listing for the codes read back and contain the line as one of its
            // lines.
            if (read.portCode == 8 && read.rs485Device == 0) {
                QVERIFY2(rebuilt == cordanex::BuildRelayListing(8, read.baudCode, read.formatCode,
                                                                read.deviceCode),
                         qPrintable(context));
                // The line is matched between a preceding newline and its own CR LF, so only a
                // whole line counts.
                QVERIFY2(rebuilt.contains('\n' + line + "\r\n"), qPrintable(context));
            } else {
                // Every other line must come back byte for byte, and the escaped flag must follow
                // whether the line used the \x form.
                QVERIFY2(rebuilt == line + "\r\n",
                         qPrintable(context + " rebuilt as " + QString::fromLatin1(rebuilt)));
                QCOMPARE(read.escapedOutput, line.startsWith('\\'));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestCommandExplainer)

#include "tst_command_explainer.moc"

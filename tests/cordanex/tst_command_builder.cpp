/*
 * Table-driven checks of BuildCommandText, which takes a CommandForm and the text already in the
 * output box and returns the new box text, and of ToEscapedHexForm. Each case starts from a
 * default-constructed form, so a row states only the fields it changes. Each data slot fills a
 * table, and the matching test slot calls the function once per row and compares the whole result.
 * The rows cover appending below earlier text, escaped output replacing the box, the RS485 relay
 * listing, error messages, GBK text already in the box and the 255-byte payload limit.
 */
#include "builder/command_builder.h"

#include "support/builder_forms.h"
#include "support/builder_texts.h"

#include <QTest>

using cordanex::BuildCommandText;
using cordanex::CommandForm;
using cordanex::PayloadMode;

// Lets QTest::addColumn and QFETCH carry CommandForm values through the data table.
Q_DECLARE_METATYPE(cordanex::CommandForm)

class TestCommandBuilder : public QObject
{
    Q_OBJECT

private slots:
    void buildsOutputText_data();
    void buildsOutputText();
    void escapedHexForm_data();
    void escapedHexForm();
};

namespace {

using forms::escaped;
using forms::withLineBreak;

// The form as the window starts: COM1, 9600, first format entry, HEX, nothing ticked.
CommandForm defaultForm(const QByteArray &payload = QByteArray())
{
    // A default-constructed form writes the codes 00 03 00, as the first row's expected line
    // shows: port code 0, baud code 3 and format code 0.
    CommandForm form;
    form.payloadText = payload;
    return form;
}

CommandForm asciiAb()
{
    CommandForm form = defaultForm("AB");
    form.payloadMode = PayloadMode::Ascii;
    return form;
}

CommandForm withFormat(CommandForm form, int formatCode)
{
    form.formatCode = formatCode;
    return form;
}

// RS485 as the window forces it: 38400 and the first format entry.
CommandForm rs485(int device, int deviceCode, const QByteArray &payload)
{
    CommandForm form = defaultForm(payload);
    // Port code 8 is written as the byte 08 and baud code 6 as 06, which gives the "08 06 00" that
    // the RS485 rows expect.
    form.portCode = 8;
    form.baudCode = 6;
    form.formatCode = 0;
    // With device 0 the builder writes the whole relay listing for deviceCode instead of the
    // payload; with device 1 it sends the payload as data.
    form.rs485Device = device;
    form.deviceCode = deviceCode;
    return form;
}

} // namespace

void TestCommandBuilder::buildsOutputText_data()
{
    QTest::addColumn<CommandForm>("form");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Worked line for asciiAb: the head EE B3, the codes 00 03 00, the bytes 41 42 of "AB", then
    // the tail FF FC FF FF and CR LF.
    const QByteArray ab = "EE B3 00 03 00 41 42 FF FC FF FF\r\n";
    const QByteArray listing0C = expected::relayListing("08 06 00", "0C");

    QTest::newRow("ascii AB on COM1 at 9600") << asciiAb() << QByteArray() << ab;
    // The earlier line stays as it was in before, and the new command, with 0D 0A ahead of its
    // tail, is appended after it.
    QTest::newRow("line break appended below the earlier command")
        << withLineBreak(asciiAb()) << ab << ab + "EE B3 00 03 00 41 42 0D 0A FF FC FF FF\r\n";
    // Escaped output drops what the box held: before is ab, but after holds only the escaped line.
    // Port 2, baud 8 and format entry 10 are written as 02, 08 and 0A.
    QTest::newRow("escaped COM3 115200 format 10 replaces the box") << [] {
        CommandForm form = escaped(withFormat(defaultForm("01 A0 FF"), 10));
        form.portCode = 2;
        form.baudCode = 8;
        return form;
    }() << ab << QByteArray("\\xEE\\xB3\\x02\\x08\\x0A\\x01\\xA0\\xFF\\xFF\\xFC\\xFF\\xFF\r\n");
    QTest::newRow("RS485 other device sends the payload")
        << rs485(1, 1, "55 AA") << QByteArray()
        << QByteArray("EE B3 08 06 00 55 AA FF FC FF FF\r\n");
    // Device code 12 is written as 0C in the listing.
    QTest::newRow("RS485 VANTREL device 12 writes the relay listing")
        << rs485(0, 12, QByteArray()) << QByteArray() << listing0C;

    // An empty HEX payload writes no command, only a message appended below the box text.
    QTest::newRow("empty payload appends its message only")
        << defaultForm() << ab << ab + expected::emptyPayloadMessage();
    // Spaces alone parse to zero bytes and still build a command, unlike an empty payload.
    QTest::newRow("hex payload of spaces has no payload bytes")
        << defaultForm("   ") << QByteArray() << QByteArray("EE B3 00 03 00 FF FC FF FF\r\n");
    QTest::newRow("line break and escaped together")
        << escaped(withLineBreak(asciiAb())) << QByteArray()
        << QByteArray("\\xEE\\xB3\\x00\\x03\\x00\\x41\\x42\\x0D\\x0A\\xFF\\xFC\\xFF\\xFF\r\n");
    // A format entry is written as its index in two hex digits: entry 16 becomes 10 and entry 21
    // becomes 15, while entry 10 above became 0A.
    QTest::newRow("format entry 16 is code 10") << withFormat(defaultForm("00"), 16) << QByteArray()
                                                << QByteArray("EE B3 00 03 10 00 FF FC FF FF\r\n");
    QTest::newRow("format entry 21 is code 15") << withFormat(defaultForm("00"), 21) << QByteArray()
                                                << QByteArray("EE B3 00 03 15 00 FF FC FF FF\r\n");
    // A payload that fails to parse gives only its message, which replaces the box as escaped
    // output does but is not put in the \x form.
    QTest::newRow("escaped with an invalid payload leaves the message unescaped")
        << escaped(defaultForm("0x12")) << ab << expected::notHexMessage();
    QTest::newRow("escaped command after an invalid payload's message")
        << escaped(asciiAb()) << expected::oddDigitCountMessage()
        << QByteArray("\\xEE\\xB3\\x00\\x03\\x00\\x41\\x42\\xFF\\xFC\\xFF\\xFF\r\n");
    // Device 0 ignores the payload, so "zz" raises no error; the listing is written plain and
    // replaces the box even though escaped is ticked.
    QTest::newRow("escaped relay listing stays plain and alone")
        << escaped(rs485(0, 12, "zz")) << ab << listing0C;
    QTest::newRow("relay listing ignores line break and an invalid payload")
        << withLineBreak(rs485(0, 12, "zz")) << ab << ab + listing0C;
    // The box text is handled as bytes, so GBK-encoded text in it survives unchanged ahead of the
    // new line.
    QTest::newRow("chinese text in the box before is kept byte for byte")
        << asciiAb() << gbk::fromUnicode(QStringLiteral("备注：会议室\r\n"))
        << gbk::fromUnicode(QStringLiteral("备注：会议室\r\n")) + ab;
    // 255 bytes is the largest payload one command holds; each 0xFF byte is written as "FF ".
    QTest::newRow("ascii 255 bytes fill one command") << [] {
        CommandForm form = defaultForm(QByteArray(255, '\xFF'));
        form.payloadMode = PayloadMode::Ascii;
        return form;
    }() << QByteArray() << "EE B3 00 03 00 " + QByteArray("FF ").repeated(255) + "FF FC FF FF\r\n";
}

void TestCommandBuilder::buildsOutputText()
{
    QFETCH(CommandForm, form);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QCOMPARE(BuildCommandText(form, before), after);
}

void TestCommandBuilder::escapedHexForm_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("escaped");

    // Each spaced hex pair becomes a \x pair, and a trailing CR LF stays as it is.
    QTest::newRow("spaced pairs") << QByteArray("E3 0A 1B") << QByteArray("\\xE3\\x0A\\x1B");
    QTest::newRow("line break kept") << QByteArray("EE FF\r\n") << QByteArray("\\xEE\\xFF\r\n");
    QTest::newRow("one pair") << QByteArray("00") << QByteArray("\\x00");
}

void TestCommandBuilder::escapedHexForm()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, escaped);
    QCOMPARE(cordanex::ToEscapedHexForm(text), escaped);
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestCommandBuilder)

#include "tst_command_builder.moc"

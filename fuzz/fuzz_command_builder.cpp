// Runs the payload check and the command builder over arbitrary forms. Besides crashes and
// sanitizer reports it checks the shape of everything a click of OK can write:
// - the payload check gives exactly what its rules give: the four messages in their order of
//   precedence, or the bytes of the text (ASCII) or of its digit pairs (HEX), at most 255;
// - the output is one of the four messages, the 22-line relay listing, or one send command:
//   "EE B3 " + the three codes + one text per payload byte + an optional "0D 0A " +
//   "FF FC FF FF" + CR LF, or that command in its escaped form;
// - the box's new text is the old text and the output, or the output alone when the escaped
//   form is ticked.

#include "builder/command_builder.h"
#include "builder/payload_encoder.h"
#include "gbk/gbk_text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using cordanex::CommandForm;
using cordanex::PayloadMode;

// The texts typed out here on their own, so that the check does not borrow them from the
// code it checks.
QByteArray line(const QString &text)
{
    return gbk::fromUnicode(text) + "\r\n";
}

const QByteArray &emptyMessage()
{
    static const QByteArray text =
        line(QStringLiteral(" 请先输入需要发送的数据内容，并选择要发送的数据格式，然后按《确定》"));
    return text;
}

const QByteArray &tooLongMessage()
{
    static const QByteArray text = line(
        QStringLiteral("抱歉，目前暂支持一条命令长度不超过255字节，特殊需求请联系厂家，谢谢。"));
    return text;
}

const QByteArray &notHexMessage()
{
    static const QByteArray text =
        line(QStringLiteral(" 请输入有效[0-9 A-F]的十六进制数据，然后按《确定》"));
    return text;
}

const QByteArray &oddMessage()
{
    static const QByteArray text = line(QStringLiteral("请输入偶数位有效的十六进制数据0-9，A-F。"));
    return text;
}

QByteArray twoDigits(int value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const unsigned low = static_cast<unsigned>(value) & 0xFFu;
    const char pair[] = {digits[low >> 4], digits[low & 0xF]};
    return QByteArray(pair, 2);
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The payload check's rules: the bytes, or the message.
struct Payload
{
    QByteArray bytes;
    QByteArray message;
};

Payload expectedPayload(const QByteArray &text, PayloadMode mode)
{
    if (text.isEmpty())
        return {{}, emptyMessage()};
    if (mode == PayloadMode::Ascii) {
        if (text.size() > 255)
            return {{}, tooLongMessage()};
        return {text, {}};
    }
    // Spaces go by GBK characters: 20, and A1 A1 where it is one character.
    QByteArray digits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 && i + 1 < text.size()) {
            if (!(byte == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1))
                digits += text.mid(i, 2);
            ++i;
        } else if (byte != 0x20) {
            digits += text[i];
        }
    }
    for (const char c : digits) {
        if (digitValue(c) < 0)
            return {{}, notHexMessage()};
    }
    if (digits.size() > 510)
        return {{}, tooLongMessage()};
    if (digits.size() % 2 != 0)
        return {{}, oddMessage()};
    QByteArray bytes;
    for (qsizetype i = 0; i < digits.size(); i += 2)
        bytes += char(digitValue(digits[i]) * 16 + digitValue(digits[i + 1]));
    return {bytes, {}};
}

// Reads a send command in the spaced form back into its byte values; none when it is not
// made of two-digit byte texts joined by single spaces and ended by CR LF.
std::optional<QByteArray> readSpacedCommand(const QByteArray &text)
{
    if (!text.endsWith("\r\n"))
        return std::nullopt;
    const QByteArray body = text.chopped(2);
    if (body.size() % 3 != 2)
        return std::nullopt;
    QByteArray values;
    for (qsizetype i = 0; i < body.size(); i += 3) {
        const int high = digitValue(body[i]);
        const int low = digitValue(body[i + 1]);
        if (high < 0 || low < 0 || (i + 2 < body.size() && body[i + 2] != ' '))
            return std::nullopt;
        values += char(high * 16 + low);
    }
    return values;
}

// The escaped form: "\x" before every byte text, nothing between them.
std::optional<QByteArray> unescaped(const QByteArray &text)
{
    if (!text.startsWith("\\x") || text.contains(' '))
        return std::nullopt;
    QByteArray spaced = text.sliced(2);
    spaced.replace("\\x", " ");
    return spaced;
}

QByteArray expectedCommandBytes(const CommandForm &form, const QByteArray &payload)
{
    QByteArray bytes("\xEE\xB3");
    for (const int code : {form.portCode, form.baudCode, form.formatCode})
        bytes += char(static_cast<unsigned>(code) & 0xFFu);
    bytes += payload;
    if (form.addLineBreak)
        bytes += "\r\n";
    bytes += "\xFF\xFC\xFF\xFF";
    return bytes;
}

QByteArray expectedListing(const CommandForm &form)
{
    const QByteArray codes = twoDigits(form.portCode) + ' ' + twoDigits(form.baudCode) + ' ' +
                             twoDigits(form.formatCode);
    const QByteArray device = twoDigits(form.deviceCode);
    const QByteArray perRelay = "EE B3 " + codes + " 4C 1C 07 01 " + device + ' ';
    QByteArray text = line(QStringLiteral("开启VANTREL的1-8路继电器命令："));
    for (int relay = 0; relay < 8; ++relay)
        text += perRelay + twoDigits(relay) + " 23 FF FC FF FF\r\n";
    text += line(QStringLiteral("关闭VANTREL的1-8路继电器命令："));
    for (int relay = 0; relay < 8; ++relay)
        text += perRelay + twoDigits(0x80 + relay) + " 23 FF FC FF FF\r\n";
    text += line(QStringLiteral("VANTREL的1-8路时序开启继电器命令："));
    text += "EE B3 08 06 00 4C 1C 07 02 " + device + " 00 23 FF FC FF FF\r\n";
    text += line(QStringLiteral("VANTREL的1-8路立即关闭继电器命令："));
    text += "EE B3 08 06 00 4C 1C 07 02 " + device + " FF 23 FF FC FF FF\r\n";
    return text;
}

// A code from the form's lists, or now and then any number at all.
int code(FuzzedDataProvider &input, int last)
{
    if (input.ConsumeIntegralInRange(0, 15) == 0)
        return input.ConsumeIntegral<int>();
    return input.ConsumeIntegralInRange(0, last);
}

// The payload text: raw bytes, or bytes picked from what a HEX text is made of, so that valid
// payloads of every length are reached; sometimes repeated past the 255-byte limit.
QByteArray payloadText(FuzzedDataProvider &input)
{
    const int kind = input.ConsumeIntegralInRange(0, 2);
    const std::string raw = input.ConsumeRandomLengthString(600);
    QByteArray text;
    if (kind == 0) {
        text = QByteArray(raw.data(), static_cast<qsizetype>(raw.size()));
    } else {
        static const QList<QByteArray> pieces = {
            "0", "1", "2", "3", "4", "5", "6", "7", "8",  "9",        "A",
            "B", "C", "D", "E", "F", " ", " ", "a", "\t", "\xA1\xA1", "\xD6\xD0"};
        for (const char c : raw)
            text += pieces[static_cast<unsigned char>(c) % pieces.size()];
    }
    if (kind == 2)
        text = text.repeated(input.ConsumeIntegralInRange(1, 4));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    CommandForm form;
    form.portCode = code(input, 8);
    form.baudCode = code(input, 8);
    form.formatCode = code(input, 21);
    form.payloadMode = input.ConsumeBool() ? PayloadMode::Hex : PayloadMode::Ascii;
    form.addLineBreak = input.ConsumeBool();
    form.escapedOutput = input.ConsumeBool();
    form.rs485Device = code(input, 1);
    form.deviceCode = code(input, 15);
    form.payloadText = payloadText(input);
    const std::string box = input.ConsumeRandomLengthString(64);
    const QByteArray outputText(box.data(), static_cast<qsizetype>(box.size()));

    const cordanex::EncodedPayload encoded =
        cordanex::EncodePayload(form.payloadText, form.payloadMode);
    const Payload expected = expectedPayload(form.payloadText, form.payloadMode);
    if (encoded.bytes != expected.bytes || encoded.message != expected.message ||
        encoded.bytes.size() > cordanex::maxPayloadBytes)
        std::abort();
    const QList<QByteArray> texts = encoded.byteTexts();
    if (texts.size() != encoded.bytes.size())
        std::abort();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i] != twoDigits(static_cast<unsigned char>(encoded.bytes[i])))
            std::abort();
    }

    const cordanex::CommandOutput output = cordanex::BuildCommandOutput(form);
    if (output.replacesBox != form.escapedOutput)
        std::abort();
    const QByteArray newBox = cordanex::BuildCommandText(form, outputText);
    if (newBox != (form.escapedOutput ? output.text : outputText + output.text))
        std::abort();

    if (form.portCode == cordanex::rs485PortCode &&
        form.rs485Device == cordanex::vantrelDeviceCode) {
        if (output.text != expectedListing(form) || output.text.count("\r\n") != 22)
            std::abort();
        return 0;
    }
    if (!expected.message.isEmpty()) {
        if (output.text != expected.message)
            std::abort();
        return 0;
    }
    const std::optional<QByteArray> spaced =
        form.escapedOutput ? unescaped(output.text) : std::optional<QByteArray>(output.text);
    if (!spaced)
        std::abort();
    const std::optional<QByteArray> values = readSpacedCommand(*spaced);
    if (!values || *values != expectedCommandBytes(form, expected.bytes))
        std::abort();
    return 0;
}

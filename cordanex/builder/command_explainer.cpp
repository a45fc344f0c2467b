#include "builder/command_explainer.h"

#include "builder/form_entries.h"

#include "builder/hex_digits.h"
#include "gbk/gbk_text.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace cordanex {

namespace {

constexpr unsigned char headBytes[] = {0xEE, 0xB3};
constexpr unsigned char tailBytes[] = {0xFF, 0xFC, 0xFF, 0xFF};
constexpr unsigned char relayFrameHead[] = {0x4C, 0x1C, 0x07};
constexpr qsizetype payloadStart = 5; // after the head and the port, baud and format codes
constexpr qsizetype relayFrameSize = 7;
constexpr unsigned char firstChannelCode = 0xE3;
constexpr int channelCount = 8;
constexpr int forcedRs485Baud = 6; // 38400: what the form sets when RS485 is picked
constexpr int forcedRs485Format = 0;

unsigned char byteAt(const QByteArray &bytes, qsizetype pos)
{
    return static_cast<unsigned char>(bytes[pos]);
}

bool startsWith(const QByteArray &bytes, qsizetype pos, const unsigned char *expected,
                qsizetype size)
{
    if (pos < 0 || pos + size > bytes.size())
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        if (byteAt(bytes, pos + i) != expected[i])
            return false;
    }
    return true;
}

QByteArray spacedHex(const QByteArray &bytes)
{
    QByteArray text;
    text.reserve(3 * bytes.size());
    for (const char byte : bytes) {
        if (!text.isEmpty())
            text.append(' ');
        appendTwoHexDigits(text, static_cast<unsigned char>(byte));
    }
    return text;
}

QString hexText(unsigned char byte)
{
    return QString::fromLatin1(TwoHexDigits(byte));
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(spacedHex(bytes));
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') // the IR learning tool copies the digits as they were typed
        return c - 'a' + 10;
    return -1;
}

CommandExplanation failure(const QString &message)
{
    CommandExplanation explanation;
    explanation.message = gbk::fromUnicode(message);
    return explanation;
}

// --- Reading the text into bytes -----------------------------------------------------------

// The character at pos as the messages quote it: itself in quotes, or its name in brackets
// when it cannot be seen.
QString quotedCharacter(const QByteArray &line, qsizetype pos, qsizetype end)
{
    const auto byte = byteAt(line, pos);
    switch (byte) {
    case '\t':
        return QStringLiteral("（制表符）");
    case '\r':
        return QStringLiteral("（回车）");
    case '\n':
        return QStringLiteral("（换行）");
    default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F)
        return QStringLiteral("（控制字符%1）").arg(hexText(byte));
    const qsizetype size = std::min(gbk::characterSize(line, pos), end - pos);
    const QString character = gbk::toUnicode(line.sliced(pos, size));
    if (character.size() != 1 || character[0] == QChar::ReplacementCharacter ||
        !character[0].isPrint())
        return QStringLiteral("（字节%1）").arg(hexText(line.sliced(pos, size)));
    return QStringLiteral("“%1”").arg(character);
}

struct ReadLine
{
    QByteArray bytes;
    // For each byte, whether it was the first of a run written after "\x": a command is in the
    // escaped form when its first byte is.
    std::vector<bool> escapedStart;
    QString error;
};

// Each byte is a run of hex digits, optionally after "\x"; runs may be joined by spaces or
// by nothing. Positions in messages count characters from 1, as the user sees the line.
ReadLine readHexLine(const QByteArray &line)
{
    ReadLine read;
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r'))
        --end;

    int character = 1; // number of the character at pos
    qsizetype pos = 0;
    while (pos < end) {
        if (gbk::isSpaceAt(line, pos)) {
            pos += std::min(gbk::characterSize(line, pos), end - pos);
            ++character;
            continue;
        }
        const int groupStart = character;
        const bool prefixed =
            line[pos] == '\\' && pos + 1 < end && (line[pos + 1] == 'x' || line[pos + 1] == 'X');
        if (prefixed) {
            pos += 2;
            character += 2;
        }

        const qsizetype runStart = pos;
        while (pos < end && hexDigitValue(line[pos]) >= 0) {
            ++pos;
            ++character;
        }
        const qsizetype run = pos - runStart;
        // A stray character right after the digits is the fault, not the digit count it leaves.
        const bool stray = pos < end && !gbk::isSpaceAt(line, pos) && line[pos] != '\\';
        if (run == 0 && prefixed && !stray) {
            read.error = QStringLiteral("第%1个字符“\\x”后缺少两位十六进制数字。").arg(groupStart);
            return read;
        }
        if (stray || run == 0) { // run == 0 here: a backslash without the x
            read.error = QStringLiteral("第%1个字符%2不是十六进制数字，命令只能由0-9、A-F组成。")
                             .arg(character)
                             .arg(quotedCharacter(line, pos, end));
            return read;
        }
        if (run % 2 != 0) {
            read.error =
                QStringLiteral("第%1个字符处的十六进制数字不成对，每个字节应为两位十六进制数字。")
                    .arg(character - 1);
            return read;
        }
        for (qsizetype i = runStart; i < pos; i += 2) {
            read.escapedStart.push_back(prefixed && i == runStart);
            read.bytes.append(
                static_cast<char>(hexDigitValue(line[i]) * 16 + hexDigitValue(line[i + 1])));
        }
    }
    return read;
}

// --- Channel frames ------------------------------------------------------------------------

bool isChannelCode(unsigned char byte)
{
    return byte >= firstChannelCode && byte < firstChannelCode + channelCount;
}

CommandExplanation explainChannelFrame(const QByteArray &bytes)
{
    const int channel = byteAt(bytes, 0) - firstChannelCode + 1;
    const QByteArray irData = bytes.sliced(1);

    CommandExplanation explanation;
    explanation.kind = CommandKind::ChannelFrame;
    explanation.summary = gbk::fromUnicode(
        QStringLiteral("红外通道码：从IR%1发送%2字节红外数据").arg(channel).arg(irData.size()));
    explanation.rows.append({spacedHex(bytes.first(1)),
                             gbk::fromUnicode(QStringLiteral("红外通道")),
                             gbk::fromUnicode(QStringLiteral("IR%1").arg(channel))});
    explanation.rows.append(
        {spacedHex(irData), gbk::fromUnicode(QStringLiteral("红外数据")),
         gbk::fromUnicode(irData.isEmpty() ? QStringLiteral("无红外数据（长度0字节）")
                                           : QStringLiteral("长度%1字节").arg(irData.size()))});
    explanation.notes.append(
        gbk::fromUnicode(QStringLiteral("这是红外学习工具复制的红外通道码，不是发送命令，"
                                        "不能套用到表单。")));
    return explanation;
}

// --- Payloads and relay frames -------------------------------------------------------------

bool isPrintableAscii(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7F;
}

// The payload as text: every printable ASCII or GBK character as itself, "·" for the rest.
// Empty when nothing in it is printable.
QString payloadAsText(const QByteArray &payload)
{
    QString text;
    bool anyPrintable = false;
    bool anyHidden = false;
    for (qsizetype pos = 0; pos < payload.size();) {
        const qsizetype size = gbk::characterSize(payload, pos);
        QString character;
        if (size == 1) {
            if (isPrintableAscii(byteAt(payload, pos)))
                character = QChar::fromLatin1(payload[pos]);
        } else {
            const QString decoded = gbk::toUnicode(payload.sliced(pos, 2));
            if (decoded.size() == 1 && decoded[0] != QChar::ReplacementCharacter &&
                decoded[0].isPrint())
                character = decoded;
        }
        if (character.isEmpty()) {
            // A byte that did not start a printable character may begin one with the next.
            text.append(QChar(0x00B7));
            anyHidden = true;
            pos += 1;
        } else {
            text.append(character);
            anyPrintable = true;
            pos += size;
        }
    }
    if (!anyPrintable)
        return QString();
    return anyHidden ? QStringLiteral("文本：“%1”（·为不可显示的字节）").arg(text)
                     : QStringLiteral("文本：“%1”").arg(text);
}

struct RelayAction
{
    QString words;
    bool valid = false;
};

RelayAction relayAction(unsigned char operation, unsigned char action)
{
    if (operation == 0x01) {
        if (action <= 0x07)
            return {QStringLiteral("开启第%1路继电器").arg(action + 1), true};
        if (action >= 0x80 && action <= 0x87)
            return {QStringLiteral("关闭第%1路继电器").arg(action - 0x80 + 1), true};
    } else if (operation == 0x02) {
        if (action == 0x00)
            return {QStringLiteral("1-8路继电器时序开启"), true};
        if (action == 0xFF)
            return {QStringLiteral("1-8路继电器立即关闭"), true};
    }
    return {QStringLiteral("未知动作"), false};
}

struct RelayFrame
{
    unsigned char operation = 0;
    unsigned char device = 0;
    unsigned char action = 0;
    bool valid = false; // every byte is one the relay device knows
};

RelayFrame readRelayFrame(const QByteArray &frame)
{
    RelayFrame relay;
    relay.operation = byteAt(frame, 3);
    relay.device = byteAt(frame, 4);
    relay.action = byteAt(frame, 5);
    relay.valid = (relay.operation == 0x01 || relay.operation == 0x02) && relay.device >= 1 &&
                  relay.device <= 15 && relayAction(relay.operation, relay.action).valid &&
                  byteAt(frame, 6) == 0x23;
    return relay;
}

void appendRelayRows(QList<ExplanationRow> &rows, const QByteArray &frame, const RelayFrame &relay)
{
    auto row = [&rows](const QByteArray &bytes, const QString &field, const QString &meaning) {
        rows.append({spacedHex(bytes), gbk::fromUnicode(field), gbk::fromUnicode(meaning)});
    };
    row(frame.first(3), QStringLiteral("继电器帧头"), QStringLiteral("VANTREL继电器命令"));
    row(frame.sliced(3, 1), QStringLiteral("操作"),
        relay.operation == 0x01   ? QStringLiteral("单路继电器操作")
        : relay.operation == 0x02 ? QStringLiteral("1-8路继电器一起操作")
                                  : QStringLiteral("未知操作（应为01或02）"));
    row(frame.sliced(4, 1), QStringLiteral("设备ID"),
        relay.device >= 1 && relay.device <= 15 ? QStringLiteral("%1号设备").arg(relay.device)
                                                : QStringLiteral("无效的设备ID（应为01-0F）"));
    row(frame.sliced(5, 1), QStringLiteral("动作"),
        relayAction(relay.operation, relay.action).words);
    row(frame.sliced(6, 1), QStringLiteral("继电器帧尾"),
        byteAt(frame, 6) == 0x23 ? QStringLiteral("帧结束") : QStringLiteral("应为23"));
}

// --- Send commands -------------------------------------------------------------------------

struct SendCommand
{
    int port = 0;
    int baud = 0;
    int format = 0;
    QByteArray payload;
    bool lineBreak = false;
    bool escaped = false;
};

// A line of the VANTREL listing, exactly as the listing writes it: the per-relay lines carry
// the form's codes, the two all-relay lines always 08 06 00; never a line break, never escaped.
bool isListingLine(const SendCommand &command, const RelayFrame &relay)
{
    if (!relay.valid || command.lineBreak || command.escaped)
        return false;
    if (relay.operation == 0x02)
        return command.baud == forcedRs485Baud && command.format == forcedRs485Format;
    return true;
}

CommandForm formFor(const SendCommand &command)
{
    CommandForm form;
    form.portCode = command.port;
    form.baudCode = command.baud;
    form.formatCode = command.format;
    form.payloadMode = PayloadMode::Hex;
    form.addLineBreak = command.lineBreak;
    form.escapedOutput = command.escaped;
    form.rs485Device = command.port == rs485PortCode ? 1 : vantrelDeviceCode;
    form.deviceCode = 1;
    // No payload bytes come only from a HEX text of spaces: an empty text is refused.
    form.payloadText = command.payload.isEmpty() ? QByteArray(" ") : spacedHex(command.payload);
    return form;
}

CommandExplanation explainSendCommand(const SendCommand &command, const QByteArray &bytes)
{
    CommandExplanation explanation;
    QList<ExplanationRow> &rows = explanation.rows;
    auto row = [&rows](const QByteArray &rowBytes, const QString &field, const QString &meaning) {
        rows.append({spacedHex(rowBytes), gbk::fromUnicode(field), gbk::fromUnicode(meaning)});
    };
    const QString port = sendPortEntries().at(command.port);
    const QString baud = baudEntries().at(command.baud);
    const QString format = dataFormatEntries().at(command.format);

    row(bytes.first(2), QStringLiteral("命令头"), QStringLiteral("发送命令"));
    row(bytes.sliced(2, 1), QStringLiteral("发送端口"), port);
    row(bytes.sliced(3, 1), QStringLiteral("波特率"), baud);
    row(bytes.sliced(4, 1), QStringLiteral("数据位设置"), format);

    const bool relayCandidate = command.port == rs485PortCode &&
                                command.payload.size() == relayFrameSize &&
                                startsWith(command.payload, 0, relayFrameHead, 3);
    const RelayFrame relay = relayCandidate ? readRelayFrame(command.payload) : RelayFrame{};
    if (relayCandidate) {
        appendRelayRows(rows, command.payload, relay);
    } else if (command.payload.isEmpty()) {
        row(QByteArray(), QStringLiteral("数据"), QStringLiteral("无数据（0字节）"));
    } else {
        const QString text = payloadAsText(command.payload);
        row(command.payload, QStringLiteral("数据（%1字节）").arg(command.payload.size()),
            text.isEmpty() ? QStringLiteral("不是可显示的文本") : text);
    }
    if (command.lineBreak)
        row(QByteArray("\r\n"), QStringLiteral("换行"), QStringLiteral("增加换行"));
    else
        row(QByteArray(), QStringLiteral("换行"), QStringLiteral("无（未勾选增加换行）"));
    row(bytes.last(4), QStringLiteral("命令尾"), QStringLiteral("命令结束"));

    CommandForm form = formFor(command);
    const QString escapedWords = command.escaped ? QStringLiteral("（中控命令格式）") : QString();
    if (relayCandidate && relay.valid) {
        explanation.kind = CommandKind::RelayCommand;
        explanation.summary = gbk::fromUnicode(
            QStringLiteral("VANTREL继电器命令：%1号设备，%2%3")
                .arg(relay.device)
                .arg(relayAction(relay.operation, relay.action).words, escapedWords));
    } else {
        explanation.summary = gbk::fromUnicode(
            QStringLiteral("发送命令：从%1发送%2字节数据%3%4")
                .arg(port)
                .arg(command.payload.size())
                .arg(command.lineBreak ? QStringLiteral("，加换行") : QString(), escapedWords));
    }

    if (relayCandidate && isListingLine(command, relay)) {
        form.rs485Device = vantrelDeviceCode;
        form.deviceCode = relay.device;
        form.payloadText.clear(); // the listing takes no payload
        explanation.notes.append(gbk::fromUnicode(
            QStringLiteral("套用到表单后按《确定》，写出的是%1号设备的整份VANTREL继电器命令"
                           "（22行），这一行是其中之一。")
                .arg(relay.device)));
    } else if (relayCandidate && relay.valid) {
        explanation.notes.append(gbk::fromUnicode(
            QStringLiteral("VANTREL继电器命令列表里没有这样写的一行，套用时选“其它设备”，"
                           "以HEX格式写出同样的数据。")));
    }
    if (command.port == rs485PortCode &&
        (command.baud != forcedRs485Baud || command.format != forcedRs485Format)) {
        explanation.notes.append(gbk::fromUnicode(
            QStringLiteral("表单选RS485时波特率固定为38400、数据位设置固定为“%1”；这条命令是"
                           "%2、“%3”，套用到表单后按《确定》写出的命令在这两处会不同。")
                .arg(dataFormatEntries().at(forcedRs485Format), baud, format)));
    }
    explanation.form = form;
    return explanation;
}

// One command's bytes, read from the line: a send command, a relay line or a channel frame.
CommandExplanation explainBytes(const QByteArray &bytes, bool escaped)
{
    if (isChannelCode(byteAt(bytes, 0)))
        return explainChannelFrame(bytes);

    const auto noHead = [&bytes](qsizetype pos) {
        return failure(QStringLiteral("缺少命令头：发送命令应以EE B3开头，红外通道码应以E3-EA"
                                      "开头，这一行的第%1字节是%2。")
                           .arg(pos + 1)
                           .arg(hexText(byteAt(bytes, pos))));
    };
    if (byteAt(bytes, 0) != headBytes[0])
        return noHead(0);
    if (bytes.size() > 1 && byteAt(bytes, 1) != headBytes[1])
        return noHead(1);

    if (bytes.size() < 6 || !startsWith(bytes, bytes.size() - 4, tailBytes, 4)) {
        const qsizetype shown = std::min<qsizetype>(4, bytes.size());
        return failure(
            QStringLiteral("缺少命令尾：发送命令应以FF FC FF FF结尾，这一行结束在第%1字节，"
                           "最后是%2。")
                .arg(bytes.size())
                .arg(hexText(bytes.last(shown))));
    }
    if (bytes.size() < payloadStart + 4)
        return failure(
            QStringLiteral("命令不完整：命令头EE B3与命令尾FF FC FF FF之间应依次是发送端口、"
                           "波特率和数据位设置代码，这里只有%1字节。")
                .arg(bytes.size() - 6));

    SendCommand command;
    command.port = byteAt(bytes, 2);
    command.baud = byteAt(bytes, 3);
    command.format = byteAt(bytes, 4);
    command.escaped = escaped;
    if (command.port >= sendPortEntries().size())
        return failure(QStringLiteral("第3字节%1不是有效的发送端口代码，应为00-07（COM1-COM8）"
                                      "或08（RS485）。")
                           .arg(hexText(byteAt(bytes, 2))));
    if (command.baud >= baudEntries().size())
        return failure(QStringLiteral("第4字节%1不是有效的波特率代码，应为00-08（1200-115200）。")
                           .arg(hexText(byteAt(bytes, 3))));
    if (command.format >= dataFormatEntries().size())
        return failure(QStringLiteral("第5字节%1不是有效的数据位设置代码，应为00-15。")
                           .arg(hexText(byteAt(bytes, 4))));

    // The builder writes 0D 0A before the tail when "增加换行" is ticked, so a command ending in
    // 0D 0A FF FC FF FF is read that way even if the 0D 0A was typed as data.
    command.payload = bytes.sliced(payloadStart, bytes.size() - payloadStart - 4);
    if (command.payload.endsWith("\r\n")) {
        command.lineBreak = true;
        command.payload.chop(2);
    }
    if (command.payload.size() > maxPayloadBytes)
        return failure(
            QStringLiteral("第6字节起的数据有%1字节，抱歉，目前暂支持一条命令长度不超过255字节。")
                .arg(command.payload.size()));
    if (command.port == rs485PortCode && startsWith(command.payload, 0, relayFrameHead, 3) &&
        command.payload.size() != relayFrameSize)
        return failure(QStringLiteral("第6字节起的VANTREL继电器命令有%1字节，应为7字节："
                                      "4C 1C 07、操作、设备ID、动作、23。")
                           .arg(command.payload.size()));

    return explainSendCommand(command, bytes);
}

// --- Several commands on one line ---------------------------------------------------------

// A head whose port, baud and format codes are ones the form has: EE B3 alone may well be data
// (it is also a GBK character), but a head with valid codes is rarely anything but a command.
bool commandHeadAt(const QByteArray &bytes, qsizetype pos)
{
    return startsWith(bytes, pos, headBytes, 2) && pos + payloadStart <= bytes.size() &&
           byteAt(bytes, pos + 2) < sendPortEntries().size() &&
           byteAt(bytes, pos + 3) < baudEntries().size() &&
           byteAt(bytes, pos + 4) < dataFormatEntries().size();
}

bool endsInTail(const QByteArray &bytes, qsizetype from, qsizetype end)
{
    return end - 4 >= from && startsWith(bytes, end - 4, tailBytes, 4);
}

// Where each command of the line starts: at 0, after every tail that more bytes follow, and at
// every head with valid codes in the middle. A channel frame is never cut: its IR data is raw
// bytes, in which any run may stand.
QList<qsizetype> partStarts(const QByteArray &bytes)
{
    QList<qsizetype> starts{0};
    if (isChannelCode(byteAt(bytes, 0)))
        return starts;
    for (qsizetype pos = 1; pos < bytes.size(); ++pos) {
        if (endsInTail(bytes, starts.last(), pos) || commandHeadAt(bytes, pos))
            starts.append(pos);
    }
    return starts;
}

// A part's bytes in its heading row: the whole of anything as long as a command can be, else
// the first bytes and the count.
QByteArray headingBytes(const QByteArray &part)
{
    constexpr qsizetype longestCommand = payloadStart + maxPayloadBytes + 2 + 4;
    constexpr qsizetype shownOfLonger = 16;
    if (part.size() <= longestCommand)
        return spacedHex(part);
    return spacedHex(part.first(shownOfLonger)) +
           gbk::fromUnicode(QStringLiteral(" …（共%1字节）").arg(part.size()));
}

CommandExplanation explainSeveral(const ReadLine &read, const QList<qsizetype> &starts)
{
    const QByteArray &bytes = read.bytes;
    CommandExplanation explanation;
    explanation.kind = CommandKind::SeveralCommands;
    explanation.summary =
        gbk::fromUnicode(QStringLiteral("这一行有%1段命令连在一起，主机收到的会是一条错误的命令；"
                                        "每条命令应单独占一行。")
                             .arg(starts.size()));

    const qsizetype explained = std::min(starts.size(), maxExplainedParts);
    for (qsizetype part = 0; part < explained; ++part) {
        const qsizetype from = starts[part];
        const qsizetype end = part + 1 < starts.size() ? starts[part + 1] : bytes.size();
        const QByteArray partBytes = bytes.sliced(from, end - from);
        const CommandExplanation each = explainBytes(partBytes, read.escapedStart[from]);
        explanation.rows.append(
            {headingBytes(partBytes),
             gbk::fromUnicode(
                 QStringLiteral("第%1段（第%2-%3字节）").arg(part + 1).arg(from + 1).arg(end)),
             each.isValid() ? each.summary : each.message, true});
        explanation.rows.append(each.rows);

        if (end == bytes.size())
            break;
        const QString fault =
            endsInTail(bytes, from, end)
                ? QStringLiteral("第%1段的命令尾FF FC FF FF之后没有换行，第%2字节起紧接着第%3段。")
                : QStringLiteral("第%1段缺少命令尾FF FC FF FF：第%2字节起又是命令头EE B3，"
                                 "是第%3段的开头。");
        explanation.notes.append(gbk::fromUnicode(fault.arg(part + 1).arg(end + 1).arg(part + 2)));
    }
    if (explained < starts.size())
        explanation.notes.append(
            gbk::fromUnicode(QStringLiteral("只列出了前%1段。").arg(explained)));
    explanation.notes.append(
        gbk::fromUnicode(QStringLiteral("一行里有几段命令时不能套用到表单：请只留下要套用的那一条"
                                        "命令，再解析。")));
    return explanation;
}

} // namespace

CommandExplanation explainCommand(const QByteArray &line)
{
    const ReadLine read = readHexLine(line);
    if (!read.error.isEmpty())
        return failure(read.error);
    if (read.bytes.isEmpty())
        return failure(QStringLiteral("这一行是空的，请把光标放在要解析的命令所在的行，"
                                      "或选中一条命令，然后再解析。"));
    const QList<qsizetype> starts = partStarts(read.bytes);
    if (starts.size() > 1)
        return explainSeveral(read, starts);
    return explainBytes(read.bytes, read.escapedStart.front());
}

} // namespace cordanex

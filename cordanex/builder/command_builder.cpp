#include "builder/command_builder.h"

#include "builder/hex_digits.h"
#include "builder/relay_listing.h"

#include <algorithm>

namespace cordanex {

namespace {

QByteArray buildSendCommand(const CommandForm &form, const QByteArray &payload)
{
    // Built in place: every byte text is two digits and a space, so the size is known.
    static constexpr char head[] = "EE B3 ";
    static constexpr char tail[] = "FF FC FF FF\r\n";
    static constexpr char lineBreakTail[] = "0D 0A FF FC FF FF\r\n";
    const char *const end = form.addLineBreak ? lineBreakTail : tail;
    const qsizetype endSize = form.addLineBreak ? sizeof lineBreakTail - 1 : sizeof tail - 1;

    QByteArray command(sizeof head - 1 + 3 * (3 + payload.size()) + endSize, Qt::Uninitialized);
    char *out = std::copy_n(head, sizeof head - 1, command.data());
    for (const int code : {form.portCode, form.baudCode, form.formatCode}) {
        out = writeTwoHexDigits(out, code);
        *out++ = ' ';
    }
    for (const char byte : payload) {
        out = writeTwoHexDigits(out, static_cast<unsigned char>(byte));
        *out++ = ' ';
    }
    std::copy_n(end, endSize, out);
    return command;
}

} // namespace

QByteArray ToEscapedHexForm(const QByteArray &text)
{
    QByteArray escaped;
    escaped.reserve(2 + text.size() + text.count(' '));
    escaped.append("\\x");
    for (const char c : text) {
        if (c == ' ')
            escaped.append("\\x");
        else
            escaped.append(c);
    }
    return escaped;
}

CommandOutput BuildCommandOutput(const CommandForm &form)
{
    // The escaped form is meant to be copied as one command, so it starts from an empty box;
    // the relay listing and a message replace the box too then, but stay in plain form.
    CommandOutput output;
    output.replacesBox = form.escapedOutput;

    if (form.portCode == rs485PortCode && form.rs485Device == vantrelDeviceCode) {
        output.text =
            BuildRelayListing(form.portCode, form.baudCode, form.formatCode, form.deviceCode);
        return output;
    }

    const EncodedPayload payload = EncodePayload(form.payloadText, form.payloadMode);
    if (!payload.isValid()) {
        output.text = payload.message;
        return output;
    }

    output.text = buildSendCommand(form, payload.bytes);
    if (form.escapedOutput)
        output.text = ToEscapedHexForm(output.text);
    return output;
}

QByteArray BuildCommandText(const CommandForm &form, const QByteArray &outputText)
{
    const CommandOutput output = BuildCommandOutput(form);
    return output.replacesBox ? output.text : outputText + output.text;
}

} // namespace cordanex

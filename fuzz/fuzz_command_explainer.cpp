// Explains arbitrary lines, lines the builder wrote and that were then edited a little, and two
// such lines run together. Besides crashes and sanitizer reports it checks:
// - an explanation is either one message and nothing else, or a summary with rows;
// - a channel frame gives no form; neither does a line of several commands, whose rows start
//   with a heading and hold one for each part explained;
// - when an explanation gives a form, the builder writes from that form a command that
//   explains to the same thing (for a VANTREL relay line: the listing holds such a line);
// - two command lines that each explain on their own, run together without their line break,
//   explain as two parts, each under its heading with the rows it has alone.

#include "builder/command_builder.h"
#include "builder/command_explainer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QList>

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using cordanex::CommandExplanation;
using cordanex::CommandForm;
using cordanex::PayloadMode;

bool sameForm(const CommandForm &a, const CommandForm &b)
{
    return a.portCode == b.portCode && a.baudCode == b.baudCode && a.formatCode == b.formatCode &&
           a.payloadMode == b.payloadMode && a.addLineBreak == b.addLineBreak &&
           a.escapedOutput == b.escapedOutput && a.rs485Device == b.rs485Device &&
           a.deviceCode == b.deviceCode && a.payloadText == b.payloadText;
}

bool sameExplanation(const CommandExplanation &a, const CommandExplanation &b)
{
    if (a.message != b.message || a.kind != b.kind || a.summary != b.summary ||
        a.notes != b.notes || a.rows.size() != b.rows.size() ||
        a.form.has_value() != b.form.has_value())
        return false;
    for (qsizetype i = 0; i < a.rows.size(); ++i) {
        if (a.rows[i].bytes != b.rows[i].bytes || a.rows[i].field != b.rows[i].field ||
            a.rows[i].meaning != b.rows[i].meaning)
            return false;
    }
    return !a.form || sameForm(*a.form, *b.form);
}

qsizetype headingCount(const CommandExplanation &explanation)
{
    return std::count_if(explanation.rows.cbegin(), explanation.rows.cend(),
                         [](const cordanex::ExplanationRow &row) { return row.heading; });
}

void checkExplanation(const CommandExplanation &explanation)
{
    if (!explanation.isValid()) {
        if (!explanation.summary.isEmpty() || !explanation.rows.isEmpty() || explanation.form ||
            !explanation.notes.isEmpty())
            std::abort();
        return;
    }
    if (explanation.summary.isEmpty() || explanation.rows.isEmpty())
        std::abort();
    if (explanation.kind == cordanex::CommandKind::ChannelFrame && explanation.form)
        std::abort();
    const qsizetype headings = headingCount(explanation);
    if (explanation.kind == cordanex::CommandKind::SeveralCommands) {
        if (explanation.form || !explanation.rows.first().heading || headings < 2 ||
            headings > cordanex::maxExplainedParts)
            std::abort();
    } else if (headings != 0) {
        std::abort();
    }
}

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// What the builder writes from the form explains to the same thing as the line did.
void checkFormWritesTheLine(const CommandExplanation &explanation)
{
    const cordanex::CommandOutput output = cordanex::BuildCommandOutput(*explanation.form);
    const QList<QByteArray> lines = linesOf(output.text);
    const bool listing = explanation.form->portCode == cordanex::rs485PortCode &&
                         explanation.form->rs485Device == cordanex::vantrelDeviceCode;
    if (!listing && lines.size() != 1)
        std::abort();
    for (const QByteArray &written : lines) {
        if (sameExplanation(cordanex::explainCommand(written), explanation))
            return;
    }
    std::abort();
}

// A line the builder wrote from a random form, then edited as a user might: digits in lower
// case, spaces taken out, the line break cut off, or a byte put in somewhere.
QByteArray builtLine(FuzzedDataProvider &input)
{
    CommandForm form;
    form.portCode = input.ConsumeIntegralInRange(0, 8);
    form.baudCode = input.ConsumeIntegralInRange(0, 8);
    form.formatCode = input.ConsumeIntegralInRange(0, 21);
    form.payloadMode = input.ConsumeBool() ? PayloadMode::Hex : PayloadMode::Ascii;
    form.addLineBreak = input.ConsumeBool();
    form.escapedOutput = input.ConsumeBool();
    form.rs485Device = input.ConsumeIntegralInRange(0, 1);
    form.deviceCode = input.ConsumeIntegralInRange(1, 15);
    const std::string payload = input.ConsumeRandomLengthString(300);
    form.payloadText = QByteArray(payload.data(), static_cast<qsizetype>(payload.size()));

    const QList<QByteArray> lines = linesOf(cordanex::BuildCommandOutput(form).text);
    if (lines.isEmpty())
        return {};
    QByteArray line = lines[input.ConsumeIntegralInRange<qsizetype>(0, lines.size() - 1)];
    const uint8_t edits = input.ConsumeIntegral<uint8_t>();
    if (edits & 1)
        line = line.toLower();
    if (edits & 2)
        line.replace(" ", "");
    if (edits & 4)
        line.chop(line.endsWith("\r") ? 1 : 0);
    if (edits & 8) {
        const qsizetype at = input.ConsumeIntegralInRange<qsizetype>(0, line.size());
        line.insert(at, char(input.ConsumeIntegral<uint8_t>()));
    }
    return line;
}

// Two lines that each explain on their own as one command, run together: each is a part of
// its own, explained as it was alone.
void checkRunTogether(QByteArray first, const QByteArray &second)
{
    // Run together means without the line break, and the break is every CR and LF at the end:
    // the explainer reads past all of them, and an edit may have put one beside the builder's
    // CR. One left behind makes two lines, which the explainer rightly refuses as a text of
    // two lines instead of calling them commands run together.
    while (first.endsWith('\r') || first.endsWith('\n'))
        first.chop(1);
    const CommandExplanation alone[] = {cordanex::explainCommand(first),
                                        cordanex::explainCommand(second)};
    for (const CommandExplanation &each : alone) {
        if (!each.isValid() || each.kind == cordanex::CommandKind::SeveralCommands ||
            each.kind == cordanex::CommandKind::ChannelFrame)
            return;
    }
    const CommandExplanation both = cordanex::explainCommand(first + second);
    checkExplanation(both);
    if (both.kind != cordanex::CommandKind::SeveralCommands || headingCount(both) != 2)
        std::abort();
    qsizetype row = 0;
    for (const CommandExplanation &each : alone) {
        if (both.rows[row].meaning != each.summary)
            std::abort();
        ++row;
        for (const cordanex::ExplanationRow &expected : each.rows) {
            const cordanex::ExplanationRow &actual = both.rows[row++];
            if (actual.heading || actual.bytes != expected.bytes ||
                actual.field != expected.field || actual.meaning != expected.meaning)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QByteArray line;
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: {
        const std::string raw = input.ConsumeRemainingBytesAsString();
        line = QByteArray(raw.data(), static_cast<qsizetype>(raw.size()));
        break;
    }
    case 1:
        line = builtLine(input);
        break;
    default: {
        const QByteArray first = builtLine(input);
        checkRunTogether(first, builtLine(input));
        return 0;
    }
    }

    const CommandExplanation explanation = cordanex::explainCommand(line);
    checkExplanation(explanation);
    if (explanation.isValid() && explanation.form)
        checkFormWritesTheLine(explanation);
    return 0;
}

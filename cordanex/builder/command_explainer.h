#pragma once

#include "builder/command_builder.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace cordanex {

// What a line of command text was read as.
enum class CommandKind {
    SendCommand,  // EE B3, port, baud, format, data, optional 0D 0A, FF FC FF FF
    RelayCommand, // a send command on RS485 whose data is a VANTREL relay frame
    ChannelFrame, // an IR channel code E3 to EA and IR data, as the IR learning tool copies it
    // Commands run together on one line: after a tail FF FC FF FF more bytes follow, or a head
    // EE B3 starts another command in the middle. Each part is explained under a heading row.
    SeveralCommands,
};

// One part of a command: its bytes as spaced upper-case hex (empty for a part that is absent,
// such as a line break that was not added), the part's name and what it means. GBK texts.
// On a line of several commands, a heading row stands before the rows of each one: its
// bytes, which of them it is, and what it was read as or why it cannot be read.
struct ExplanationRow
{
    QByteArray bytes;
    QByteArray field;
    QByteArray meaning;
    bool heading = false;
};

// A line of command text read back into its meaning, or the one message saying why it cannot
// be read and where.
struct CommandExplanation
{
    QByteArray message; // GBK; when set, nothing else is
    CommandKind kind = CommandKind::SendCommand;
    QByteArray summary; // GBK, one line: what the command does
    QList<ExplanationRow> rows;
    // The form from which BuildCommandText writes the command again; a relay line of a VANTREL
    // listing gives the form of the whole listing. None for a channel frame.
    std::optional<CommandForm> form;
    QList<QByteArray> notes; // GBK: what applying the form does beyond writing this line

    bool isValid() const { return message.isEmpty(); }
};

// Reads one line of GBK text holding a command in the spaced form ("EE B3 00 …") or the
// escaped form ("\xEE\xB3\x00…"), with or without its line break at the end. Hex digits are
// read in either case; spaces between the byte texts are optional. A line that holds more than
// one command is explained part by part, with the fault named in the notes, and gives no form.
CommandExplanation explainCommand(const QByteArray &line);

// The most parts of a line of several commands that are explained row by row; the rest are
// counted. Keeps a pasted run of thousands of commands quick to show.
inline constexpr qsizetype maxExplainedParts = 20;

} // namespace cordanex

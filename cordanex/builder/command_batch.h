#pragma once

// 批量生成: one send command for each row of names and payloads, all with one form, as a device's
// whole command sheet is written.

#include "builder/command_builder.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

namespace cordanex {

// A row of the batch: the command's name and its payload, typed as the form's input box takes
// it (GBK). A row with neither is empty and skipped.
struct BatchRow
{
    QByteArray name;
    QByteArray payload;

    bool isEmpty() const { return name.isEmpty() && payload.isEmpty(); }
};

enum class BatchResult {
    Skipped, // an empty row
    Command, // the row's command
    Refused, // the payload fails its check; the text is the message
};

// What the batch made of one row (GBK): the command without its CR LF, or the payload check's
// message without its CR LF and its leading spaces.
struct BatchLine
{
    BatchResult result = BatchResult::Skipped;
    QByteArray text;
};

struct CommandBatch
{
    // Why no row was built: the form names the VANTREL relay device, whose listing takes no
    // payload. Empty when the rows were built.
    QByteArray refusal;
    QList<BatchLine> lines; // one for each row, in order; none when refused
};

// Builds each row's command through BuildCommandText, from an empty output box, with the form
// and the row's payload. A row whose payload fails its check gets the message; the others are
// built all the same.
CommandBatch BuildCommandBatch(const CommandForm &form, const QList<BatchRow> &rows);

// The records 复制全部 and 保存 write: name and command (or message) of every row that was
// not skipped, in row order.
QList<QByteArrayList> batchRecords(const QList<BatchRow> &rows, const CommandBatch &batch);

// One line saying what the batch did (GBK): the refusal, that the table holds nothing, or how
// many commands were built with which settings and how many rows failed.
QByteArray batchSummary(const CommandForm &form, const CommandBatch &batch);

} // namespace cordanex

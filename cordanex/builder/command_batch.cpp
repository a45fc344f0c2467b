/*
 * Turns a table of rows into one send command per row, all sharing one form, then derives from the
 * result the records to copy or save and a one-line summary. BuildCommandBatch copies the form
 * once and changes only its payload text per row, passing each row through BuildCommandText with
 * an empty output box. batchRecords and batchSummary both read the CommandBatch it returns, so
 * they need the same rows and form it was built from.
 */
#include "builder/command_batch.h"

#include "builder/form_entries.h"
#include "gbk/gbk_text.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace cordanex {

namespace {

// Only a trailing CR LF is removed, so a text without one comes back unchanged.
QByteArray withoutLineBreak(QByteArray text)
{
    if (text.endsWith("\r\n"))
        text.chop(2);
    return text;
}

// The settings a batch is built with, as the form's lists and options name them.
QString formWords(const CommandForm &form)
{
    QStringList words;
    // For RS485 the chosen device is added in brackets, e.g. the RS485 entry followed by
    // （VANTREL）.
    words += form.portCode == rs485PortCode
                 ? sendPortEntries().at(form.portCode) + QStringLiteral("（") +
                       rs485DeviceEntries().at(form.rs485Device) + QStringLiteral("）")
                 : sendPortEntries().at(form.portCode);
    words += baudEntries().at(form.baudCode);
    words += QStringLiteral("“%1”").arg(dataFormatEntries().at(form.formatCode));
    words += form.payloadMode == PayloadMode::Hex ? QStringLiteral("HEX格式")
                                                  : QStringLiteral("ASCII格式");
    if (form.addLineBreak)
        words += QStringLiteral("增加换行");
    if (form.escapedOutput)
        words += QStringLiteral("中控命令");
    return words.join(QStringLiteral("，"));
}

} // namespace

CommandBatch BuildCommandBatch(const CommandForm &form, const QList<BatchRow> &rows)
{
    CommandBatch batch;
    // Refused before any row is read, so lines stays empty and batchSummary returns only this
    // refusal.
    if (form.portCode == rs485PortCode && form.rs485Device == vantrelDeviceCode) {
        batch.refusal = gbk::fromUnicode(
            QStringLiteral("RS485设备选的是VANTREL：它的继电器命令列表不接受数据，无法批量生成。"
                           "要按数据生成命令，请在主窗口选“其它设备”或COM口；VANTREL的继电器命令"
                           "请在主窗口按《确定》写出。"));
        return batch;
    }

    batch.lines.reserve(rows.size());
    CommandForm rowForm = form;
    for (const BatchRow &row : rows) {
        BatchLine line;
        if (!row.isEmpty()) {
            rowForm.payloadText = row.payload;
            // The empty output box makes the result this row's output alone, not appended to
            // earlier rows.
            const QByteArray written = withoutLineBreak(BuildCommandText(rowForm, QByteArray()));
            // The payload is checked again only to tell a command from the message
            // BuildCommandText wrote in its place.
            if (EncodePayload(row.payload, form.payloadMode).isValid()) {
                line.result = BatchResult::Command;
                line.text = written;
            } else {
                line.result = BatchResult::Refused;
                line.text = gbk::TrimSpaces(written);
            }
        }
        // Empty rows still get a Skipped line, so lines[i] always matches rows[i].
        batch.lines.append(line);
    }
    return batch;
}

QList<QByteArrayList> batchRecords(const QList<BatchRow> &rows, const CommandBatch &batch)
{
    QList<QByteArrayList> records;
    // Bounded by both lists, so a batch built from other rows cannot index past either.
    for (qsizetype i = 0; i < batch.lines.size() && i < rows.size(); ++i) {
        if (batch.lines[i].result != BatchResult::Skipped)
            records.append({rows[i].name, batch.lines[i].text});
    }
    return records;
}

QByteArray batchSummary(const CommandForm &form, const CommandBatch &batch)
{
    if (!batch.refusal.isEmpty())
        return batch.refusal;
    const auto count = [&batch](BatchResult result) {
        return std::count_if(batch.lines.cbegin(), batch.lines.cend(),
                             [result](const BatchLine &line) { return line.result == result; });
    };
    const qsizetype built = count(BatchResult::Command);
    const qsizetype refused = count(BatchResult::Refused);
    // Zero here means every row was empty, or the table had no rows.
    if (built + refused == 0)
        return gbk::fromUnicode(QStringLiteral("表格里没有数据：请在“名称”和“数据”两列输入，"
                                               "或从电子表格粘贴。"));
    QString summary = QStringLiteral("按%1生成了%2条命令。").arg(formWords(form)).arg(built);
    if (refused > 0)
        summary += QStringLiteral("%1行的数据有误，见“命令”列。").arg(refused);
    return gbk::fromUnicode(summary);
}

} // namespace cordanex

// Reads arbitrary text as rows pasted into 批量生成 and builds a batch from them. Besides
// crashes, sanitizer reports and time-outs (the reader must stay linear, also with quotes that
// never close) it checks:
// - an empty text has no row, any other at least one, and every row at least one cell;
// - the cells hold no more bytes than the text;
// - the rows written back as tab-separated text read back as the same rows;
// - the batch has a line for each row, and a record for each row that is not empty.

#include "builder/command_batch.h"
#include "builder/delimited_text.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArrayList> rows = cordanex::readTabSeparatedRows(text);

    if (text.isEmpty() != rows.isEmpty())
        std::abort();
    qsizetype cellBytes = 0;
    for (const QByteArrayList &row : rows) {
        if (row.isEmpty())
            std::abort();
        for (const QByteArray &cell : row)
            cellBytes += cell.size();
    }
    if (cellBytes > text.size())
        std::abort();
    if (cordanex::readTabSeparatedRows(cordanex::writeDelimitedText(rows, '\t')) != rows)
        std::abort();

    QList<cordanex::BatchRow> batchRows;
    qsizetype filled = 0;
    for (const QByteArrayList &row : rows) {
        batchRows.append({row.value(0), row.value(1)});
        filled += batchRows.last().isEmpty() ? 0 : 1;
    }
    cordanex::CommandForm form;
    form.payloadMode = size % 2 ? cordanex::PayloadMode::Hex : cordanex::PayloadMode::Ascii;
    const cordanex::CommandBatch batch = cordanex::BuildCommandBatch(form, batchRows);
    if (batch.lines.size() != batchRows.size() ||
        cordanex::batchRecords(batchRows, batch).size() != filled)
        std::abort();
    return 0;
}

#include "builder/command_batch.h"
#include "builder/command_builder.h"
#include "builder/command_explainer.h"
#include "builder/delimited_text.h"
#include "builder/relay_listing.h"

#include <benchmark/benchmark.h>

namespace {

using cordanex::BatchRow;
using cordanex::CommandForm;
using cordanex::PayloadMode;

// The largest payload a command may carry: 255 bytes, typed as spaced hex pairs.
void BM_BuildCommandText_Hex255(benchmark::State &state)
{
    CommandForm form;
    form.payloadMode = PayloadMode::Hex;
    form.payloadText = QByteArray("A5 ").repeated(255);
    const QByteArray outputBox;
    for (auto _ : state)
        benchmark::DoNotOptimize(cordanex::BuildCommandText(form, outputBox));
}
BENCHMARK(BM_BuildCommandText_Hex255);

void BM_BuildCommandText_Ascii255(benchmark::State &state)
{
    CommandForm form;
    form.payloadMode = PayloadMode::Ascii;
    form.addLineBreak = true;
    form.payloadText = QByteArray(255, 'x');
    const QByteArray outputBox;
    for (auto _ : state)
        benchmark::DoNotOptimize(cordanex::BuildCommandText(form, outputBox));
}
BENCHMARK(BM_BuildCommandText_Ascii255);

void BM_BuildRelayListing(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cordanex::BuildRelayListing(8, 6, 0, 12));
}
BENCHMARK(BM_BuildRelayListing);

// A device's command sheet: names and HEX payloads of 1 to 40 bytes, every tenth payload with
// a character that is not a hex digit.
QList<BatchRow> commandSheet(int rowCount)
{
    QList<BatchRow> rows;
    for (int row = 0; row < rowCount; ++row) {
        QByteArray payload = QByteArray("7E 30 ").repeated(1 + row % 20);
        if (row % 10 == 9)
            payload += "0d";
        rows.append({"key " + QByteArray::number(row), payload});
    }
    return rows;
}

// 生成 of 批量生成 without the window: range(0) rows built with one form.
void BM_BuildCommandBatch(benchmark::State &state)
{
    const QList<BatchRow> rows = commandSheet(int(state.range(0)));
    CommandForm form;
    form.portCode = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(cordanex::BuildCommandBatch(form, rows));
}
BENCHMARK(BM_BuildCommandBatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// 保存 without the file: the built rows as CSV text.
void BM_CommandBatchAsCsv(benchmark::State &state)
{
    const QList<BatchRow> rows = commandSheet(int(state.range(0)));
    const cordanex::CommandBatch batch = cordanex::BuildCommandBatch(CommandForm(), rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cordanex::writeDelimitedText(cordanex::batchRecords(rows, batch), ','));
}
BENCHMARK(BM_CommandBatchAsCsv)->Arg(1000)->Unit(benchmark::kMillisecond);

// A spreadsheet's range(0) rows pasted into 批量生成, read into cells.
void BM_ReadPastedRows(benchmark::State &state)
{
    QList<QByteArrayList> records;
    for (const BatchRow &row : commandSheet(int(state.range(0))))
        records.append({row.name, row.payload});
    const QByteArray pasted = cordanex::writeDelimitedText(records, '\t');
    for (auto _ : state)
        benchmark::DoNotOptimize(cordanex::readTabSeparatedRows(pasted));
    state.SetBytesProcessed(state.iterations() * pasted.size());
}
BENCHMARK(BM_ReadPastedRows)->Arg(1000)->Unit(benchmark::kMillisecond);

// A run of range(0) commands pasted as one line into the explain dialog, explained.
void BM_ExplainCommandsRunTogether(benchmark::State &state)
{
    const QByteArray line = QByteArray("EE B3 00 03 00 41 42 FF FC FF FF").repeated(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(cordanex::explainCommand(line));
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_ExplainCommandsRunTogether)->Arg(2)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// One click of 确定 with a long-used output box: the click's cost must follow what it adds, not
// what the box already holds. The real window, offscreen, with 20 MB of earlier commands. A
// 中控命令 click replaces what the box holds, and costs what it takes away. Also 生成 of
// 批量生成 with 1,000 rows, and the explain dialog given a long run of commands on one line.

#include "common/qt_benchmark_main.h"
#include "window/assistant_window.h"
#include "window/batch_window.h"
#include "window/explain_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

const QString heldLine = QStringLiteral("EE B3 00 03 00 01 02 03 04 05 06 07 08 09 FF FC FF FF\n");

// range(0): megabytes already in the box; range(1): 1 to repaint the box after each click.
void BM_ClickWithFullOutputBox(benchmark::State &state)
{
    const qsizetype heldBytes = state.range(0) * 1024 * 1024;
    const bool repaint = state.range(1) != 0;
    cordanex::AssistantWindow window;
    window.show();
    auto *output = window.findChild<QPlainTextEdit *>(QStringLiteral("outputBox"));
    auto *input = window.findChild<QLineEdit *>(QStringLiteral("inputBox"));
    auto *ok = window.findChild<QPushButton *>(QStringLiteral("okButton"));

    output->setPlainText(heldLine.repeated(heldBytes / heldLine.size()));
    input->setText(QStringLiteral("01 02 03"));
    QCoreApplication::processEvents();

    for (auto _ : state) {
        ok->click();
        // The box laid out and painted as a user sees it after the click.
        if (repaint)
            output->viewport()->repaint();
    }
}

// range(0): megabytes in the box that one 中控命令 click replaces.
void BM_EscapedClickReplacesFullOutputBox(benchmark::State &state)
{
    const QString held = heldLine.repeated(state.range(0) * 1024 * 1024 / heldLine.size());
    cordanex::AssistantWindow window;
    window.show();
    auto *output = window.findChild<QPlainTextEdit *>(QStringLiteral("outputBox"));
    window.findChild<QLineEdit *>(QStringLiteral("inputBox"))->setText(QStringLiteral("01 02 03"));
    window.findChild<QCheckBox *>(QStringLiteral("escapedFormCheck"))->setChecked(true);
    auto *ok = window.findChild<QPushButton *>(QStringLiteral("okButton"));

    for (auto _ : state) {
        state.PauseTiming();
        output->setPlainText(held);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ok->click();
    }
}

// 批量生成 with range(0) rows pasted from a spreadsheet: one click of 生成, the command column
// filled and, with range(1) = 1, the table painted as the user sees it.
void BM_BatchWindowGenerate(benchmark::State &state)
{
    const int rowCount = int(state.range(0));
    const bool repaint = state.range(1) != 0;
    cordanex::AssistantWindow window;
    window.show();
    window.openBatchWindow();
    auto *batch = window.findChild<cordanex::BatchWindow *>();
    auto *table = batch->findChild<QTableWidget *>(QStringLiteral("batchTable"));
    QString sheet;
    for (int row = 0; row < rowCount; ++row)
        sheet += QStringLiteral("按键%1\t%2\n")
                     .arg(row)
                     .arg(QStringLiteral("7E 30 ").repeated(1 + row % 20));
    QGuiApplication::clipboard()->setText(sheet);
    table->setCurrentCell(0, 0);
    batch->pasteRows();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        batch->generate();
        if (repaint)
            table->viewport()->repaint();
    }
}

// The explain dialog given a run of range(0) commands as one line, as a paste into its line
// leaves it: the line shown, explained, the table filled and painted.
void BM_ExplainDialogLongRun(benchmark::State &state)
{
    cordanex::AssistantWindow window;
    window.show();
    cordanex::ExplainDialog dialog(&window);
    dialog.show();
    const QString line =
        QStringLiteral("EE B3 00 03 00 41 42 FF FC FF FF").repeated(state.range(0));
    for (auto _ : state) {
        dialog.explainLine(line);
        dialog.repaint();
    }
}

} // namespace

BENCHMARK(BM_BatchWindowGenerate)
    ->ArgsProduct({{1000}, {0, 1}})
    ->ArgNames({"rows", "repaint"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplainDialogLongRun)
    ->Arg(2)
    ->Arg(30000)
    ->ArgName("commands")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickWithFullOutputBox)
    ->ArgsProduct({{0, 20}, {0, 1}})
    ->ArgNames({"held_MB", "repaint"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EscapedClickReplacesFullOutputBox)
    ->Arg(20)
    ->ArgName("held_MB")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

QT_BENCHMARK_MAIN()

// Opening and saving a 10,000-entry IR database, adding a row and undoing it, and looking the
// library through (在码库中查找, 查找重复), through the real main window: the buttons are clicked,
// the dialogs answer from a script, and the window's pending layout and painting run before the
// clock stops.

#include "common/qt_benchmark_main.h"
#include "library/found_rows_window.h"
#include "library/library_lookups.h"
#include "library/library_panel.h"
#include "library/user_dialogs.h"
#include "link/receive_view.h"
#include "window/control_names.h"
#include "window/main_window.h"
#include "window/window_services.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 10000;

// Says OK to every question and chooses the same file every time.
class FixedDialogs final : public lumetra::UserDialogs
{
public:
    explicit FixedDialogs(QString path)
        : m_path(std::move(path))
    {}

    Answer showMessage(const QString &, const QString &, Icon, Buttons) override
    {
        return Answer::Ok;
    }

    int ask(const QString &, const QString &, Icon, const QStringList &, int) override { return 0; }

    std::optional<QString> chooseFile(FileMode, const FileFilter &, const QString &) override
    {
        return m_path;
    }

private:
    QString m_path;
};

QByteArray databaseBytes()
{
    QByteArray bytes;
    for (int i = 0; i < kEntries; ++i) {
        bytes += "Key" + QByteArray::number(i) + "|96|" + QByteArray("0A1B2C3D4E5F").repeated(8) +
                 "\r\n";
    }
    return bytes;
}

struct Fixture
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("remote.ir"));
    std::unique_ptr<lumetra::MainWindow> window;

    Fixture()
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(databaseBytes()) < 0)
            qFatal("cannot write the benchmark database");
        file.close();
        lumetra::WindowServices services = lumetra::desktopServices();
        services.settingsPath = dir.filePath(QStringLiteral("Lumetra.ini"));
        services.dialogs = std::make_shared<FixedDialogs>(path);
        window = std::make_unique<lumetra::MainWindow>(std::move(services));
        window->show();
        QApplication::processEvents();
    }

    void click(const QString &name)
    {
        window->findChild<QPushButton *>(name)->click();
        QApplication::processEvents();
    }

    int rows() const
    {
        return window->findChild<QTreeWidget *>(lumetra::control::libraryList)->topLevelItemCount();
    }
};

void BM_OpenDatabase(benchmark::State &state)
{
    Fixture fixture;
    for (auto _ : state)
        fixture.click(
            lumetra::control::openButton); // 打开: replaces the rows loaded by the previous round
    if (fixture.rows() != kEntries)
        state.SkipWithError("the database did not load whole");
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveDatabase(benchmark::State &state)
{
    Fixture fixture;
    fixture.click(lumetra::control::openButton);
    if (fixture.rows() != kEntries)
        state.SkipWithError("the database did not load whole");
    for (auto _ : state)
        fixture.click(lumetra::control::saveButton); // 保存: writes the same file again
    if (QFile(fixture.path).size() != databaseBytes().size())
        state.SkipWithError("the saved database differs in size");
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

// 加入码库 and then its undo, or 删除 of the row, in a library of 0 or 10,000 rows: undo costs what
// the operation it takes back costs, with no copy of the library.
void addAndTakeBack(benchmark::State &state, bool byUndo)
{
    Fixture fixture;
    if (state.range(0) > 0)
        fixture.click(lumetra::control::openButton);
    if (fixture.rows() != state.range(0))
        state.SkipWithError("the database did not load whole");
    fixture.window->findChild<lumetra::ReceiveView *>(lumetra::control::receiveBox)
        ->setPlainText(QStringLiteral("0A1B2C3D4E5F").repeated(8));
    auto *list = fixture.window->findChild<QTreeWidget *>(lumetra::control::libraryList);
    QUndoStack *stack = fixture.window->libraryPanel()->undoStack();
    for (auto _ : state) {
        fixture.click(lumetra::control::addToLibraryButton);
        if (byUndo) {
            stack->undo();
            QApplication::processEvents();
        } else {
            list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
            fixture.click(lumetra::control::deleteButton);
        }
    }
    if (fixture.rows() != state.range(0))
        state.SkipWithError("the row was not taken back");
}

void BM_AddAndUndo(benchmark::State &state)
{
    addAndTakeBack(state, true);
}
BENCHMARK(BM_AddAndUndo)->Arg(0)->Arg(kEntries)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AddAndDelete(benchmark::State &state)
{
    addAndTakeBack(state, false);
}
BENCHMARK(BM_AddAndDelete)->Arg(0)->Arg(kEntries)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 在码库中查找 and 查找重复 through the window, with the 10,000 rows of the database: every row
// holds the same code, so every row is alike to the receive box's and listed, and all of them
// are one group of duplicates, the most either window has to show.
void lookUp(benchmark::State &state, bool duplicates)
{
    Fixture fixture;
    fixture.click(lumetra::control::openButton);
    fixture.window->findChild<lumetra::ReceiveView *>(lumetra::control::receiveBox)
        ->setPlainText(QStringLiteral("0A1B2C3D4E5F").repeated(8));
    lumetra::LibraryLookups *lookups = fixture.window->libraryLookups();
    for (auto _ : state) {
        if (duplicates)
            lookups->findDuplicates();
        else
            lookups->findInLibrary();
        QApplication::processEvents();
    }
    const lumetra::FoundRowsWindow *window =
        duplicates ? lookups->duplicatesWindow() : lookups->findWindow();
    const QTreeWidget *results = window ? window->results() : nullptr;
    const int listed = !results ? 0
                       : duplicates && results->topLevelItemCount() == 1
                           ? results->topLevelItem(0)->childCount()
                           : results->topLevelItemCount();
    if (listed != kEntries)
        state.SkipWithError("not every row was listed");
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_FindInLibraryWindow(benchmark::State &state)
{
    lookUp(state, false);
}
BENCHMARK(BM_FindInLibraryWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindDuplicatesWindow(benchmark::State &state)
{
    lookUp(state, true);
}
BENCHMARK(BM_FindDuplicatesWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

QT_BENCHMARK_MAIN()

/*
 * Tests the main window's library panel through its buttons, the list's mouse and keys, and the
 * receive, key name and send boxes. The areas covered are adding, replacing, renaming and deleting
 * rows, which row's data the send box shows, and opening and saving .ir files. init builds a
 * MainWindow for each test, with its settings file in a fresh temporary folder and a
 * ScriptedDialogs as its dialogs. Every message and file request is therefore recorded and
 * answered from queues that a test fills before it clicks. Helpers read each row as its three cell
 * texts, and fixture files are written to and read from that same folder.
 */
#include "library/library_panel.h"
#include "library/user_dialogs.h"
#include "link/receive_view.h"
#include "support/scripted_dialogs.h"
#include "window/control_names.h"
#include "window/main_window.h"
#include "window/window_services.h"

#include "gbk/gbk_text.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <deque>

using lumetra::LibraryPanel;
using lumetra::UserDialogs;
using lumetra::test::ScriptedDialogs;

namespace {

const QString kLearnFirst = QStringLiteral("请先学习红外数据");
const QString kBadIrData = QStringLiteral("红外数据错误，请重新录取。");
const QString kNoLibrary = QStringLiteral("请先建立红外数据库或者打开现有数据库");
const QString kNoSelection = QStringLiteral("请先选中需要替换的遥控按钮");
// As the tests below expect, kFriendly titles the missing-input warnings (no code, no library, no
// selection). kOperation titles bad data, the questions and a failed save.
const QString kFriendly = QStringLiteral("友情提示");
const QString kOperation = QStringLiteral("操作提示");

using Rows = QList<QStringList>;

} // namespace

class TestLibraryPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listIsAReportWithThreeColumns();
    void addToLibrary_data();
    void addToLibrary();
    void replaceSelected_data();
    void replaceSelected();
    void renameKey_data();
    void renameKey();
    void deleteSelected_data();
    void deleteSelected();
    void leftClicksShowTheSelectedRowsData();
    void keyboardMovesShowTheSelectedRowsData_data();
    void keyboardMovesShowTheSelectedRowsData();
    void rightClickDeleteAndOpenLeaveSendBox();

    void openAsksOnlyWhenTheListHasRows();
    void openCancelKeepsTheLibrary_data();
    void openCancelKeepsTheLibrary();
    void openReplacesRowsInFileOrder();
    void openMissingFileGivesEmptyList();
    void saveEmptyListWarns();
    void saveTargetName_data();
    void saveTargetName();
    void saveAsksBeforeReplacing_data();
    void saveAsksBeforeReplacing();
    void saveRemovesSpacesAndLineBreaksInTheFileOnly();
    void saveFailureIsReported();
    void saveThenOpenRoundTrip();
    void keyNameIsOneLineOfGbkText();
    void savedCellKeepsAnIncompleteLastByte();

private:
    QTreeWidget *list() const;
    QPushButton *button(const QString &name) const;
    QLineEdit *keyNameBox() const;
    QPlainTextEdit *sendBox() const;
    LibraryPanel *panel() const;
    void setReceiveText(const QString &text);
    QString receiveText() const;
    void fillRows(int count);
    void selectRows(const QList<int> &rows);
    QStringList rowTexts(int row) const;
    Rows allRows() const;
    QString writeFile(const QString &name, const QByteArray &bytes);
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::unique_ptr<QTemporaryDir> m_dir;
    // The same object the window's services hold as its dialogs. The test reads messages and
    // fileRequests from it and pushes answers and chosenFiles to it.
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    // Destroyed first in cleanup, before the dialogs and the folder it was given.
    std::unique_ptr<lumetra::MainWindow> m_window;
};

void TestLibraryPanel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_shared<ScriptedDialogs>();
    lumetra::WindowServices services = lumetra::desktopServices();
    // The settings file lives in the temporary folder. The save tests take it and the recent-files
    // list beside it out of the folder listing.
    services.settingsPath = m_dir->filePath(QStringLiteral("Lumetra.ini"));
    services.dialogs = m_dialogs;
    m_window = std::make_unique<lumetra::MainWindow>(std::move(services));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A missing widget fails here, in init, rather than as a null dereference inside a test.
    QVERIFY(list() && keyNameBox() && sendBox() && panel());
}

void TestLibraryPanel::cleanup()
{
    // The window goes first, then the dialogs it holds, then the folder its files live in.
    m_window.reset();
    m_dialogs.reset();
    m_dir.reset();
}

QTreeWidget *TestLibraryPanel::list() const
{
    return m_window->findChild<QTreeWidget *>(lumetra::control::libraryList);
}

QPushButton *TestLibraryPanel::button(const QString &name) const
{
    auto *found = m_window->findChild<QPushButton *>(name);
    // qFatal ends the run, so callers use the result without a null check.
    if (!found)
        qFatal("no button %s", qPrintable(name));
    return found;
}

QLineEdit *TestLibraryPanel::keyNameBox() const
{
    return m_window->findChild<QLineEdit *>(lumetra::control::keyNameBox);
}

QPlainTextEdit *TestLibraryPanel::sendBox() const
{
    return m_window->findChild<QPlainTextEdit *>(lumetra::control::sendBox);
}

LibraryPanel *TestLibraryPanel::panel() const
{
    // Found by type rather than by name: the first LibraryPanel child of the window.
    return m_window->findChild<LibraryPanel *>();
}

// The receive box is filled the way a user edits it; a learned code arrives the same way.
void TestLibraryPanel::setReceiveText(const QString &text)
{
    auto *box = m_window->findChild<lumetra::ReceiveView *>(lumetra::control::receiveBox);
    QVERIFY(box);
    box->setPlainText(text);
}

QString TestLibraryPanel::receiveText() const
{
    return m_window->findChild<lumetra::ReceiveView *>(lumetra::control::receiveBox)->toPlainText();
}

// Rows K1..Kn with the lengths 2 and the data 01, 02, ...
void TestLibraryPanel::fillRows(int count)
{
    // Row i gets the name Ki, length 2 and data i padded to two digits: 7 gives 07, 12 gives 12.
    for (int i = 1; i <= count; ++i) {
        QVERIFY(panel()->AppendRow("K" + QByteArray::number(i), "2",
                                   QByteArray::number(i).rightJustified(2, '0')));
    }
}

void TestLibraryPanel::selectRows(const QList<int> &rows)
{
    // The old selection is cleared first. Order does not matter, so {4, 1} selects the same rows
    // as {1, 4}.
    list()->clearSelection();
    for (const int row : rows)
        list()->topLevelItem(row)->setSelected(true);
}

QStringList TestLibraryPanel::rowTexts(int row) const
{
    const QTreeWidgetItem *item = list()->topLevelItem(row);
    // Column 0 is the name, 1 the length and 2 the data, as the headers in
    // listIsAReportWithThreeColumns show.
    return {item->text(0), item->text(1), item->text(2)};
}

Rows TestLibraryPanel::allRows() const
{
    Rows rows;
    for (int row = 0; row < list()->topLevelItemCount(); ++row)
        rows.append(rowTexts(row));
    return rows;
}

QString TestLibraryPanel::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too, and the run ends instead of going on with a partial
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

void TestLibraryPanel::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    const QRect rect = list()->visualItemRect(list()->topLevelItem(row));
    // x = 10 lands in the first column. y is the row's centre in viewport coordinates, so the row
    // must be scrolled into view.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, QPoint(10, rect.center().y()));
}

void TestLibraryPanel::listIsAReportWithThreeColumns()
{
    QTreeWidget *view = list();
    QCOMPARE(view->columnCount(), 3);
    const QTreeWidgetItem *header = view->headerItem();
    QCOMPARE(QStringList({header->text(0), header->text(1), header->text(2)}),
             QStringList({QStringLiteral("按键名称"), QStringLiteral("红外长度"),
                          QStringLiteral("红外数据")}));
    // Fixed starting widths of 70, 70 and 500 pixels for name, length and data.
    QCOMPARE(view->columnWidth(0), 70);
    QCOMPARE(view->columnWidth(1), 70);
    QCOMPARE(view->columnWidth(2), 500);
    QVERIFY(!view->isHeaderHidden());
    QVERIFY(view->header()->sectionsMovable());
    QVERIFY(!view->isSortingEnabled());
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view->frameShape(), QFrame::NoFrame);
    // The inactive highlight equals the active one, so the selection stays visible while another
    // widget has focus.
    QCOMPARE(view->palette().color(QPalette::Inactive, QPalette::Highlight),
             view->palette().color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(view->topLevelItemCount(), 0);

    // Clicking a header leaves the rows in insertion order.
    fillRows(3);
    // Appended after K1..K3 with a name that would sort first, so a sort on the header click would
    // show.
    QVERIFY(panel()->AppendRow("A", "2", "00"));
    // The click lands 10 pixels into the first section's header.
    QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                      QPoint(view->header()->sectionViewportPosition(0) + 10, 5));
    // K1 still first and A still last, so the header click sorted nothing.
    QCOMPARE(rowTexts(0).first(), QStringLiteral("K1"));
    QCOMPARE(rowTexts(3).first(), QStringLiteral("A"));
}

void TestLibraryPanel::addToLibrary_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("newRow");
    // cellsSet is how many of the new row's cells get a display value. Empty data leaves the third
    // cell without one rather than holding an empty string.
    QTest::addColumn<int>("cellsSet");

    const QString power = QStringLiteral("Power");
    QTest::newRow("empty receive box")
        << QString() << power << kLearnFirst << kFriendly << QStringList() << 0;
    QTest::newRow("empty receive box and empty key name")
        << QString() << QString() << kLearnFirst << kFriendly << QStringList() << 0;
    // ABC is three bytes, an odd count, which the add refuses with kBadIrData.
    QTest::newRow("three bytes") << QStringLiteral("ABC") << power << kBadIrData << kOperation
                                 << QStringList() << 0;
    // 0A1B plus one space is 5 bytes, odd, because the length check counts before any trimming.
    QTest::newRow("one trailing space makes it odd")
        << QStringLiteral("0A1B ") << power << kBadIrData << kOperation << QStringList() << 0;
    QTest::newRow("four hex digits")
        << QStringLiteral("0A1B") << power << QString() << QString()
        << QStringList({power, QStringLiteral("4"), QStringLiteral("0A1B")}) << 3;
    // 8 = 2 + 4 + 2: the spaces count in the length, while the stored data is trimmed.
    QTest::newRow("spaces count in the length, not in the data")
        << QStringLiteral("  0A1B  ") << power << QString() << QString()
        << QStringList({power, QStringLiteral("8"), QStringLiteral("0A1B")}) << 3;
    // Two bytes are even and so accepted. The data trims to nothing, leaving the data cell unset.
    QTest::newRow("two spaces only set two cells")
        << QStringLiteral("  ") << power << QString() << QString()
        << QStringList({power, QStringLiteral("2"), QString()}) << 2;
    // Unlike renameKey, adding trims the key name.
    QTest::newRow("key name trimmed")
        << QStringLiteral("0A1B") << QStringLiteral(" TV ") << QString() << QString()
        << QStringList({QStringLiteral("TV"), QStringLiteral("4"), QStringLiteral("0A1B")}) << 3;
    QTest::newRow("full-width spaces trimmed from the key name")
        << QStringLiteral("0A1B") << QStringLiteral("\u3000电视\u3000") << QString() << QString()
        << QStringList({QStringLiteral("电视"), QStringLiteral("4"), QStringLiteral("0A1B")}) << 3;
    QTest::newRow("empty key name accepted")
        << QStringLiteral("0A1B") << QString() << QString() << QString()
        << QStringList({QString(), QStringLiteral("4"), QStringLiteral("0A1B")}) << 3;
    // 0A, CR LF, 1B gives 2 + 2 + 2 = 6, and the stored data holds CR LF.
    QTest::newRow("a line break counts as CR LF")
        << QStringLiteral("0A\n1B") << power << QString() << QString()
        << QStringList({power, QStringLiteral("6"), QStringLiteral("0A\r\n1B")}) << 3;
    // Two characters of two GBK bytes each make the length 4.
    QTest::newRow("Chinese text counts two bytes a character")
        << QStringLiteral("红外") << power << QString() << QString()
        << QStringList({power, QStringLiteral("4"), QStringLiteral("红外")}) << 3;
}

void TestLibraryPanel::addToLibrary()
{
    QFETCH(QString, received);
    QFETCH(QString, keyName);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QStringList, newRow);
    QFETCH(int, cellsSet);

    // Two rows with row 0 selected, to show that adding neither moves nor clears the selection.
    fillRows(2);
    selectRows({0});
    setReceiveText(received);
    keyNameBox()->setText(keyName);
    QTest::mouseClick(button(lumetra::control::addToLibraryButton), Qt::LeftButton);

    // An empty message means the add is expected to pass with no dialog.
    if (message.isEmpty()) {
        QVERIFY(m_dialogs->messages.empty());
        QCOMPARE(list()->topLevelItemCount(), 3);
        QCOMPARE(rowTexts(2), newRow);
        const QTreeWidgetItem *added = list()->topLevelItem(2);
        // DisplayRole is valid only for the first cellsSet columns, so 2 leaves the data cell
        // without a value.
        for (int column = 0; column < 3; ++column)
            QCOMPARE(added->data(column, Qt::DisplayRole).isValid(), column < cellsSet);
    } else {
        QCOMPARE(m_dialogs->messages.size(), size_t(1));
        QCOMPARE(m_dialogs->messages[0].text, message);
        QCOMPARE(m_dialogs->messages[0].title, title);
        QCOMPARE(m_dialogs->messages[0].icon, UserDialogs::Icon::Warning);
        QCOMPARE(m_dialogs->messages[0].buttons, UserDialogs::Buttons::Ok);
        QCOMPARE(list()->topLevelItemCount(), 2);
    }
    // Nothing else changes: the boxes keep their texts and the selection stays.
    QCOMPARE(receiveText(), received);
    QCOMPARE(keyNameBox()->text(), keyName);
    QCOMPARE(panel()->selectedRow(), 0);
    QCOMPARE(list()->selectedItems().size(), 1);
}

void TestLibraryPanel::replaceSelected_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<UserDialogs::Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("changedRow");
    QTest::addColumn<QStringList>("changedTo");

    using A = UserDialogs::Answer;
    // The confirmation names the key between 【 and 】.
    const auto question = [](const char *key) {
        return QStringLiteral("你确定需要替换按键【") + QLatin1String(key) +
               QStringLiteral("】的红外数据吗？");
    };
    // The empty receive box is checked before everything else, even with rows and a selection
    // present.
    QTest::newRow("empty receive box")
        << 5 << QList<int>{1} << QString() << A::Ok << kLearnFirst << -1 << QStringList();
    // The order of checks is: empty list before missing selection, missing selection before odd
    // length, and odd length before the question.
    QTest::newRow("empty list before missing selection")
        << 0 << QList<int>{} << QStringLiteral("ABC") << A::Ok << kNoLibrary << -1 << QStringList();
    QTest::newRow("missing selection before odd length")
        << 5 << QList<int>{} << QStringLiteral("ABC") << A::Ok << kNoSelection << -1
        << QStringList();
    QTest::newRow("odd length") << 5 << QList<int>{1} << QStringLiteral("ABC") << A::Ok
                                << kBadIrData << -1 << QStringList();
    // Cancel at the question leaves every row as it was.
    QTest::newRow("cancel at the question") << 5 << QList<int>{1} << QStringLiteral("0C0D")
                                            << A::Cancel << question("K2") << -1 << QStringList();
    // " 0C0D " is counted with its spaces, 6 bytes, while the data is stored trimmed.
    QTest::newRow("OK sets length and trimmed data")
        << 5 << QList<int>{1} << QStringLiteral(" 0C0D ") << A::Ok << question("K2") << 1
        << QStringList({QStringLiteral("K2"), QStringLiteral("6"), QStringLiteral("0C0D")});
    // With rows 1 and 4 selected, the lower index, 1 (K2), is the one replaced.
    QTest::newRow("rows 2 and 5 selected use row 2")
        << 5 << QList<int>{4, 1} << QStringLiteral("0C0D") << A::Ok << question("K2") << 1
        << QStringList({QStringLiteral("K2"), QStringLiteral("4"), QStringLiteral("0C0D")});
}

void TestLibraryPanel::replaceSelected()
{
    QFETCH(int, rowCount);
    QFETCH(QList<int>, selected);
    QFETCH(QString, received);
    QFETCH(UserDialogs::Answer, answer);
    QFETCH(QString, message);
    QFETCH(int, changedRow);
    QFETCH(QStringList, changedTo);

    fillRows(rowCount);
    selectRows(selected);
    const Rows before = allRows();
    setReceiveText(received);
    // Queued for the question. A case that stops earlier leaves it unused, and the next test
    // starts with a new queue.
    m_dialogs->answers.push_back(answer);
    QTest::mouseClick(button(lumetra::control::replaceSelectedButton), Qt::LeftButton);

    QCOMPARE(m_dialogs->messages.size(), size_t(1));
    const ScriptedDialogs::Message &shown = m_dialogs->messages[0];
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.icon, UserDialogs::Icon::Warning);
    // The question is the only message with OK and Cancel. It and the bad-data warning carry
    // kOperation, the others kFriendly.
    const bool isQuestion = message.startsWith(QStringLiteral("你确定"));
    QCOMPARE(shown.buttons, isQuestion ? UserDialogs::Buttons::OkCancel : UserDialogs::Buttons::Ok);
    QCOMPARE(shown.title, isQuestion || message == kBadIrData ? kOperation : kFriendly);

    // Every row other than changedRow must be unchanged, and with -1 no row changes.
    Rows expected = before;
    if (changedRow >= 0)
        expected[changedRow] = changedTo;
    QCOMPARE(allRows(), expected);
}

void TestLibraryPanel::renameKey_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("changedRow");

    QTest::newRow("empty list") << 0 << QList<int>{} << QStringLiteral("TV") << kNoLibrary << -1;
    QTest::newRow("no selected row")
        << 5 << QList<int>{} << QStringLiteral("TV") << kNoSelection << -1;
    // Unlike adding, renaming keeps the spaces around the name.
    QTest::newRow("name kept with its spaces")
        << 5 << QList<int>{2} << QStringLiteral(" TV ") << QString() << 2;
    // An empty key name box is accepted and gives the row an empty name.
    QTest::newRow("empty name accepted") << 5 << QList<int>{2} << QString() << QString() << 2;
    // With rows 1 and 4 selected, only row 1 is renamed.
    QTest::newRow("rows 2 and 5 selected use row 2")
        << 5 << QList<int>{4, 1} << QStringLiteral("电视") << QString() << 1;
}

void TestLibraryPanel::renameKey()
{
    QFETCH(int, rowCount);
    QFETCH(QList<int>, selected);
    QFETCH(QString, keyName);
    QFETCH(QString, message);
    QFETCH(int, changedRow);

    fillRows(rowCount);
    selectRows(selected);
    Rows expected = allRows();
    keyNameBox()->setText(keyName);
    QTest::mouseClick(button(lumetra::control::renameKeyButton), Qt::LeftButton);

    if (message.isEmpty()) {
        QVERIFY(m_dialogs->messages.empty());
        // Only the name column of the chosen row changes; length and data stay.
        expected[changedRow][0] = keyName;
    } else {
        QCOMPARE(m_dialogs->messages.size(), size_t(1));
        QCOMPARE(m_dialogs->messages[0].text, message);
        QCOMPARE(m_dialogs->messages[0].title, kFriendly);
        QCOMPARE(m_dialogs->messages[0].icon, UserDialogs::Icon::Warning);
    }
    QCOMPARE(allRows(), expected);
}

void TestLibraryPanel::deleteSelected_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("keysLeft");

    // Deleting with an empty list or with no selection is silent, as the empty message check below
    // requires.
    QTest::newRow("empty list") << 0 << QList<int>{} << QStringList();
    QTest::newRow("nothing selected") << 3 << QList<int>{} << QStringList({"K1", "K2", "K3"});
    QTest::newRow("rows after it move up") << 3 << QList<int>{0} << QStringList({"K2", "K3"});
    // Only row index 1 goes, even though index 4 is selected too.
    QTest::newRow("rows 2 and 5 selected delete row 2")
        << 5 << QList<int>{4, 1} << QStringList({"K1", "K3", "K4", "K5"});
}

void TestLibraryPanel::deleteSelected()
{
    QFETCH(int, rowCount);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, keysLeft);

    fillRows(rowCount);
    selectRows(selected);
    QTest::mouseClick(button(lumetra::control::deleteButton), Qt::LeftButton);

    QVERIFY(m_dialogs->messages.empty());
    QStringList keys;
    for (const QStringList &row : allRows())
        keys.append(row.first());
    QCOMPARE(keys, keysLeft);
}

void TestLibraryPanel::leftClicksShowTheSelectedRowsData()
{
    fillRows(5);
    // Its data holds CR LF, which the send box shows as a single line break.
    QVERIFY(panel()->AppendRow("Multi", "6", "0A\r\n0B"));

    clickRow(1);
    // Polled, since the send box may be written after the click returns.
    QTRY_COMPARE(sendBox()->toPlainText(), QStringLiteral("02"));
    QCOMPARE(panel()->selectedRow(), 1);

    // Both rows selected: the lower one is shown, not the one clicked.
    sendBox()->clear();
    // Ctrl adds row 4 to the selection of row 1.
    clickRow(4, Qt::ControlModifier);
    QCOMPARE(list()->selectedItems().size(), 2);
    QTRY_COMPARE(sendBox()->toPlainText(), QStringLiteral("02"));

    // A plain click selects row 5 alone, so its data shows.
    clickRow(5);
    QTRY_COMPARE(sendBox()->toPlainText(), QStringLiteral("0A\n0B"));

    // Empty space below the rows clears the selection and the send box.
    const QPoint below(10, list()->visualItemRect(list()->topLevelItem(5)).bottom() + 20);
    // The point must lie inside the viewport so that the click lands on empty list space.
    QVERIFY(list()->viewport()->rect().contains(below));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, below);
    QTRY_COMPARE(sendBox()->toPlainText(), QString());
    QCOMPARE(panel()->selectedRow(), -1);
}

// Rows K1 to K30 with the data 01 to 30; a row is clicked, the send box is then edited by hand
// (FF), and the keys are pressed in the list. A key that moves the selection or the current
// row shows the lowest selected row's data, as a click does; a key that moves nothing leaves
// the box as it is. An empty selection in a row stands for a page move: one row, another than
// the clicked one, wherever the page ends.
void TestLibraryPanel::keyboardMovesShowTheSelectedRowsData_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("sendBox");

    QTest::newRow("Down") << 2 << QKeySequence(Qt::Key_Down) << QList<int>{3} << "04";
    QTest::newRow("Up") << 2 << QKeySequence(Qt::Key_Up) << QList<int>{1} << "02";
    QTest::newRow("Down twice") << 2 << QKeySequence(Qt::Key_Down, Qt::Key_Down) << QList<int>{4}
                                << "05";
    QTest::newRow("Home") << 5 << QKeySequence(Qt::Key_Home) << QList<int>{0} << "01";
    QTest::newRow("End") << 5 << QKeySequence(Qt::Key_End) << QList<int>{29} << "30";
    QTest::newRow("Page Down") << 0 << QKeySequence(Qt::Key_PageDown) << QList<int>{} << "";
    QTest::newRow("Page Up") << 29 << QKeySequence(Qt::Key_PageUp) << QList<int>{} << "";
    // From row 2, rows 2 and 3 end up selected, and row 2's data is 03.
    QTest::newRow("Shift+Down: the lowest selected row, the clicked one")
        << 2 << QKeySequence(Qt::ShiftModifier | Qt::Key_Down) << QList<int>{2, 3} << "03";
    QTest::newRow("Shift+Up: the lowest selected row, the new one")
        << 2 << QKeySequence(Qt::ShiftModifier | Qt::Key_Up) << QList<int>{1, 2} << "02";
    // The current row moves from 5 to 6 while row 5 stays selected, so 06, row 5's data, is shown
    // again.
    QTest::newRow("Ctrl+Down moves the current row only: the selected row again")
        << 5 << QKeySequence(Qt::ControlModifier | Qt::Key_Down) << QList<int>{5} << "06";
    QTest::newRow("Ctrl+A: every row, the first shows")
        << 5 << QKeySequence(QKeySequence::SelectAll) << QList<int>() << "01";
    // Typing K25 quickly jumps by name to row index 24, data 25.
    QTest::newRow("typing the start of a key name")
        << 0 << QKeySequence(Qt::Key_K, Qt::Key_2, Qt::Key_5) << QList<int>{24} << "25";
    // Nothing moves, so the hand-edited FF stays.
    QTest::newRow("Down on the last row moves nothing")
        << 29 << QKeySequence(Qt::Key_Down) << QList<int>{29} << "FF";
    QTest::newRow("Home on the first row moves nothing")
        << 0 << QKeySequence(Qt::Key_Home) << QList<int>{0} << "FF";
    QTest::newRow("Tab leaves the list and the box")
        << 3 << QKeySequence(Qt::Key_Tab) << QList<int>{3} << "FF";
}

void TestLibraryPanel::keyboardMovesShowTheSelectedRowsData()
{
    QFETCH(int, clicked);
    QFETCH(QKeySequence, keys);
    QFETCH(QList<int>, selected);
    QFETCH(QString, sendBox);

    fillRows(30);
    // Scrolled into view first so that clickRow's rectangle is on screen, e.g. for row 29.
    list()->scrollToItem(list()->topLevelItem(clicked));
    clickRow(clicked);
    QTRY_COMPARE(this->sendBox()->toPlainText(),
                 QString::number(clicked + 1).rightJustified(2, '0'));
    // FF marks the box as edited by hand. A key that moves nothing must leave it as is.
    this->sendBox()->setPlainText(QStringLiteral("FF"));

    list()->setFocus();
    // Each element of the sequence is one key with its modifiers.
    for (int i = 0; i < keys.count(); ++i)
        QTest::keyClick(list(), keys[i].key(), keys[i].keyboardModifiers());
    // Whatever a key might have queued runs here.
    QCoreApplication::sendPostedEvents();

    // The selection is read from the selection model row by row, in ascending order.
    QList<int> rows;
    for (int row = 0; row < list()->topLevelItemCount(); ++row) {
        if (list()->selectionModel()->isRowSelected(row, QModelIndex()))
            rows.append(row);
    }
    // Ctrl+A is told apart by its tag. All 30 rows must be selected, and the box shows row 0's 01.
    if (QTest::currentDataTag() == QByteArray("Ctrl+A: every row, the first shows")) {
        QCOMPARE(rows.size(), 30);
    } else if (selected.isEmpty()) {
        // A page move: it must end on one row other than the clicked one. The expected box text is
        // then that row's data, e.g. row 12 gives 13.
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first() != clicked);
        sendBox = QString::number(rows.first() + 1).rightJustified(2, '0');
    } else {
        QCOMPARE(rows, selected);
    }
    QCOMPARE(this->sendBox()->toPlainText(), sendBox);
}

// What the program selects, and a right click, never write the send box: only the user's own
// moves do, a click or a key.
void TestLibraryPanel::rightClickDeleteAndOpenLeaveSendBox()
{
    fillRows(4);
    clickRow(0);
    QTRY_COMPARE(sendBox()->toPlainText(), QStringLiteral("01"));
    list()->setFocus();
    // Down from row 0 writes row 1's 02. That is the value the following steps must leave alone.
    QTest::keyClick(list(), Qt::Key_Down);
    QCOMPARE(panel()->selectedRow(), 1);
    QCOMPARE(sendBox()->toPlainText(), QStringLiteral("02"));

    // A right click on another row selects it, and that is all.
    const QRect third = list()->visualItemRect(list()->topLevelItem(2));
    // Clicked at x = 10 on the third row, as clickRow does, but with the right button.
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, QPoint(10, third.center().y()));
    // Posted events run before the check, so a delayed write would be caught.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(sendBox()->toPlainText(), QStringLiteral("02"));

    // 删除 removes the selected row and the next one becomes current: the box keeps its text.
    selectRows({1});
    // The delete removes the code-selected row index 1, K2.
    QTest::mouseClick(button(lumetra::control::deleteButton), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(rowTexts(1).first(), QStringLiteral("K3"));
    QCOMPARE(sendBox()->toPlainText(), QStringLiteral("02"));

    // 打开 replaces the rows and the selection with them.
    m_dialogs->answers.push_back(UserDialogs::Answer::Ok);
    // Ok answers the question asked because the list has rows.
    m_dialogs->chosenFiles.push_back(writeFile(QStringLiteral("other.ir"), "A|2|0A\r\nB|2|0B\r\n"));
    QTest::mouseClick(button(lumetra::control::openButton), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(allRows(), Rows({{"A", "2", "0A"}, {"B", "2", "0B"}}));
    QCOMPARE(sendBox()->toPlainText(), QStringLiteral("02"));

    // The next key in the list shows the row it moves to.
    list()->setFocus();
    // End moves to the last row, B, so its data shows.
    QTest::keyClick(list(), Qt::Key_End);
    QCOMPARE(sendBox()->toPlainText(), QStringLiteral("0B"));
}

void TestLibraryPanel::openAsksOnlyWhenTheListHasRows()
{
    // The list is empty, so the file dialog comes with no question and no answer is queued.
    const QString path = writeFile(QStringLiteral("remote.ir"), "A|2|0A\r\n");
    m_dialogs->chosenFiles.push_back(path);
    QTest::mouseClick(button(lumetra::control::openButton), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.empty());
    QCOMPARE(m_dialogs->fileRequests.size(), size_t(1));
    const ScriptedDialogs::FileRequest &request = m_dialogs->fileRequests[0];
    QCOMPARE(request.mode, UserDialogs::FileMode::Open);
    QCOMPARE(request.filter.description, QStringLiteral("红外数据库（*.ir）"));
    QCOMPARE(request.filter.pattern, QStringLiteral("*.ir"));
    // No file was opened before, so the dialog starts with no path.
    QCOMPARE(request.initialPath, QString());
    QCOMPARE(allRows(), Rows({{"A", "2", "0A"}}));

    // Now the list has a row: the question comes first, without an icon.
    m_dialogs->answers.push_back(UserDialogs::Answer::Ok);
    // The same file again, queued after the Ok for the question.
    m_dialogs->chosenFiles.push_back(path);
    QTest::mouseClick(button(lumetra::control::openButton), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), size_t(1));
    QCOMPARE(m_dialogs->messages[0].text, QStringLiteral("是否放弃数据保存"));
    QCOMPARE(m_dialogs->messages[0].title, kOperation);
    QCOMPARE(m_dialogs->messages[0].icon, UserDialogs::Icon::None);
    QCOMPARE(m_dialogs->messages[0].buttons, UserDialogs::Buttons::OkCancel);
    // The second dialog starts at the file opened before.
    QCOMPARE(m_dialogs->fileRequests.back().initialPath, path);
    QCOMPARE(allRows(), Rows({{"A", "2", "0A"}}));
}

void TestLibraryPanel::openCancelKeepsTheLibrary_data()
{
    QTest::addColumn<UserDialogs::Answer>("answer");
    // Cancel at the question shows no file dialog. OK shows it, but no chosen file is queued for
    // it. Either way the list keeps its rows.
    QTest::addColumn<size_t>("fileDialogsShown");

    QTest::newRow("cancel at the question") << UserDialogs::Answer::Cancel << size_t(0);
    QTest::newRow("OK at the question, cancel in the dialog")
        << UserDialogs::Answer::Ok << size_t(1);
}

void TestLibraryPanel::openCancelKeepsTheLibrary()
{
    QFETCH(UserDialogs::Answer, answer);
    QFETCH(size_t, fileDialogsShown);

    fillRows(3);
    const Rows before = allRows();
    m_dialogs->answers.push_back(answer);
    QTest::mouseClick(button(lumetra::control::openButton), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), size_t(1));
    QCOMPARE(m_dialogs->fileRequests.size(), fileDialogsShown);
    QCOMPARE(allRows(), before);
}

void TestLibraryPanel::openReplacesRowsInFileOrder()
{
    fillRows(2);
    selectRows({1});
    setReceiveText(QStringLiteral("0A0B"));
    sendBox()->setPlainText(QStringLiteral("0C0D"));
    // In order: a GBK name with a space, data with a leading space, a line of four fields, a line
    // whose first three fields are empty, a row without data, a blank line, and a last line
    // without CR LF.
    const QString path = writeFile(QStringLiteral("mixed.ir"),
                                   QByteArray("Power|8|0A1B2C3D\r\n") +
                                       gbk::fromUnicode(QStringLiteral("电视 开|4| 0E0F\r\n")) +
                                       "a|b|c|d\r\n|||x\r\nMute|8|\r\n\r\nLast|2|0F");
    m_dialogs->answers.push_back(UserDialogs::Answer::Ok);
    m_dialogs->chosenFiles.push_back(path);
    QTest::mouseClick(button(lumetra::control::openButton), Qt::LeftButton);

    // Rows in file order. The fourth field of a|b|c|d is dropped, the |||x line and the blank line
    // give no row, and the leading space of " 0E0F" is kept.
    QCOMPARE(allRows(), Rows({{"Power", "8", "0A1B2C3D"},
                              {QStringLiteral("电视 开"), "4", " 0E0F"},
                              {"a", "b", "c"},
                              {"Mute", "8", ""},
                              {"Last", "2", "0F"}}));
    // Opening leaves no row selected and touches neither the receive box nor the send box.
    QCOMPARE(panel()->selectedRow(), -1);
    QCOMPARE(receiveText(), QStringLiteral("0A0B"));
    QCOMPARE(sendBox()->toPlainText(), QStringLiteral("0C0D"));
    // The one message is the question asked before opening over two rows.
    QCOMPARE(m_dialogs->messages.size(), size_t(1));
}

void TestLibraryPanel::openMissingFileGivesEmptyList()
{
    fillRows(2);
    m_dialogs->answers.push_back(UserDialogs::Answer::Ok);
    m_dialogs->chosenFiles.push_back(m_dir->filePath(QStringLiteral("absent.ir")));
    QTest::mouseClick(button(lumetra::control::openButton), Qt::LeftButton);
    // A file that does not exist still clears the list, with no message beyond the question.
    QCOMPARE(list()->topLevelItemCount(), 0);
    QCOMPARE(m_dialogs->messages.size(), size_t(1));
}

void TestLibraryPanel::saveEmptyListWarns()
{
    // A file is queued, yet no file dialog is requested, because the empty list is refused first.
    m_dialogs->chosenFiles.push_back(m_dir->filePath(QStringLiteral("remote")));
    QTest::mouseClick(button(lumetra::control::saveButton), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), size_t(1));
    QCOMPARE(m_dialogs->messages[0].text, kNoLibrary);
    QCOMPARE(m_dialogs->messages[0].title, kFriendly);
    QCOMPARE(m_dialogs->messages[0].icon, UserDialogs::Icon::Warning);
    QCOMPARE(m_dialogs->messages[0].buttons, UserDialogs::Buttons::Ok);
    QVERIFY(m_dialogs->fileRequests.empty());
    QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("*.ir")}, QDir::Files).isEmpty());
}

void TestLibraryPanel::saveTargetName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");

    // The file names in the folder after the save; remote.ir exists with other content before
    // (saving over it asks first: saveAsksBeforeReplacing).
    QTest::newRow("cancel writes nothing") << QString() << QString();
    QTest::newRow("typed without suffix")
        << QStringLiteral("remote2") << QStringLiteral("remote2.ir");
    QTest::newRow("upper-case suffix kept")
        << QStringLiteral("REMOTE3.IR") << QStringLiteral("REMOTE3.IR");
}

void TestLibraryPanel::saveTargetName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);

    const QByteArray old("Old|2|0F\r\nOlder|2|0E\r\n");
    writeFile(QStringLiteral("remote.ir"), old);
    fillRows(2);
    // For the cancel case nothing is queued, and the file request ends without a path.
    if (!chosen.isEmpty())
        m_dialogs->chosenFiles.push_back(m_dir->filePath(chosen));
    QTest::mouseClick(button(lumetra::control::saveButton), Qt::LeftButton);

    QCOMPARE(m_dialogs->fileRequests.size(), size_t(1));
    QCOMPARE(m_dialogs->fileRequests[0].mode, UserDialogs::FileMode::Save);
    QCOMPARE(m_dialogs->fileRequests[0].filter.description, QStringLiteral("红外数据库（*.ir)"));
    QVERIFY(m_dialogs->messages.empty());

    // remote.ir is always present, plus the written name when there is one.
    QStringList expectedFiles{QStringLiteral("remote.ir")};
    if (!written.isEmpty() && !expectedFiles.contains(written))
        expectedFiles.append(written);
    expectedFiles.sort();
    QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
    // The settings file and the list of 最近打开 beside it.
    files.removeAll(QStringLiteral("Lumetra.ini"));
    files.removeAll(QStringLiteral("Lumetra-recent.txt"));
    files.sort();
    QCOMPARE(files, expectedFiles);

    QFile file(m_dir->filePath(written.isEmpty() ? QStringLiteral("remote.ir") : written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With cancel, remote.ir keeps its old bytes. Otherwise the new file holds the two rows as
    // name|length|data lines, each ending in CR LF.
    QCOMPARE(file.readAll(), written.isEmpty() ? old : QByteArray("K1|2|01\r\nK2|2|02\r\n"));
}

void TestLibraryPanel::saveAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("existing file chosen, Cancel") << QStringLiteral("remote.ir") << false << false;
    QTest::newRow("existing file chosen, OK") << QStringLiteral("remote.ir") << true << true;
    QTest::newRow("typed without suffix, Cancel") << QStringLiteral("remote") << false << false;
    QTest::newRow("typed without suffix, OK") << QStringLiteral("remote") << true << true;
}

// The file dialog does not ask before replacing; the save asks once the suffix rule has named
// the target, also when the user typed the name of an existing database without ".ir".
void TestLibraryPanel::saveAsksBeforeReplacing()
{
    QFETCH(QString, chosen);
    QFETCH(bool, ok);
    QFETCH(bool, replaced);

    const QByteArray old("Old|2|0F\r\n");
    writeFile(QStringLiteral("remote.ir"), old);
    fillRows(2);
    const Rows rows = allRows();
    // A typed "remote" becomes remote.ir, which exists, so it asks just as when remote.ir itself
    // is chosen.
    m_dialogs->chosenFiles.push_back(m_dir->filePath(chosen));
    m_dialogs->answers.push_back(ok ? UserDialogs::Answer::Ok : UserDialogs::Answer::Cancel);
    QTest::mouseClick(button(lumetra::control::saveButton), Qt::LeftButton);

    QCOMPARE(m_dialogs->messages.size(), size_t(1));
    const ScriptedDialogs::Message &asked = m_dialogs->messages[0];
    QCOMPARE(asked.text, QStringLiteral("文件“remote.ir”已存在，确定要替换吗？"));
    QCOMPARE(asked.title, kOperation);
    QCOMPARE(asked.icon, UserDialogs::Icon::Warning);
    QCOMPARE(asked.buttons, UserDialogs::Buttons::OkCancel);

    QFile file(m_dir->filePath(QStringLiteral("remote.ir")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), replaced ? QByteArray("K1|2|01\r\nK2|2|02\r\n") : old);
    QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
    // The settings file and the list of 最近打开 beside it.
    files.removeAll(QStringLiteral("Lumetra.ini"));
    files.removeAll(QStringLiteral("Lumetra-recent.txt"));
    // No second file appears: the suffix rule named remote.ir, not a new file called remote.
    QCOMPARE(files, QStringList({QStringLiteral("remote.ir")}));
    // Saving, replaced or not, leaves the list's rows as they were.
    QCOMPARE(allRows(), rows);
}

void TestLibraryPanel::saveRemovesSpacesAndLineBreaksInTheFileOnly()
{
    QVERIFY(panel()->AppendRow("Power On", "8", "0A1B2C3D"));
    // In the file, the name's U+3000 and the data's CR LF are removed, but the length 10 is
    // written as stored.
    QVERIFY(
        panel()->AppendRow(gbk::fromUnicode(QStringLiteral("电视\u3000关")), "10", "0A1B\r\n2C3D"));
    const Rows before = allRows();
    m_dialogs->chosenFiles.push_back(m_dir->filePath(QStringLiteral("remote")));
    QTest::mouseClick(button(lumetra::control::saveButton), Qt::LeftButton);

    QFile file(m_dir->filePath(QStringLiteral("remote.ir")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("PowerOn|8|0A1B2C3D\r\n") +
                                 gbk::fromUnicode(QStringLiteral("电视关|10|0A1B2C3D\r\n")));
    // The list still shows the spaces and the line break.
    QCOMPARE(allRows(), before);
}

void TestLibraryPanel::saveFailureIsReported()
{
    fillRows(1);
    // A folder of that name stands where the file would go.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("taken.ir")));
    // The queued path names that folder, so the write there must fail.
    const QString target = m_dir->filePath(QStringLiteral("taken.ir"));
    m_dialogs->chosenFiles.push_back(target);
    QTest::mouseClick(button(lumetra::control::saveButton), Qt::LeftButton);

    QCOMPARE(m_dialogs->messages.size(), size_t(1));
    const ScriptedDialogs::Message &shown = m_dialogs->messages[0];
    QCOMPARE(shown.title, kOperation);
    QCOMPARE(shown.icon, UserDialogs::Icon::Warning);
    QCOMPARE(shown.buttons, UserDialogs::Buttons::Ok);
    // The message names the target with native separators. QVERIFY2 prints the text if it does
    // not.
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(target)), qPrintable(shown.text));
    // A failed save leaves the list's one row in place.
    QCOMPARE(list()->topLevelItemCount(), 1);
}

void TestLibraryPanel::saveThenOpenRoundTrip()
{
    setReceiveText(QStringLiteral("0A1B2C3D"));
    keyNameBox()->setText(QStringLiteral("开机"));
    QTest::mouseClick(button(lumetra::control::addToLibraryButton), Qt::LeftButton);
    // Two spaces give an even length of 2 with empty data, which must come back from the file as a
    // row with empty data.
    setReceiveText(QStringLiteral("  "));
    keyNameBox()->setText(QStringLiteral("Mute"));
    QTest::mouseClick(button(lumetra::control::addToLibraryButton), Qt::LeftButton);
    const Rows saved = allRows();
    QCOMPARE(saved, Rows({{QStringLiteral("开机"), "8", "0A1B2C3D"}, {"Mute", "2", ""}}));

    const QString chosen = m_dir->filePath(QStringLiteral("remote"));
    m_dialogs->chosenFiles.push_back(chosen);
    QTest::mouseClick(button(lumetra::control::saveButton), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.empty());

    m_dialogs->answers.push_back(UserDialogs::Answer::Ok);
    // The open chooses the suffixed name the save wrote.
    m_dialogs->chosenFiles.push_back(chosen + QStringLiteral(".ir"));
    QTest::mouseClick(button(lumetra::control::openButton), Qt::LeftButton);
    QCOMPARE(m_dialogs->fileRequests.size(), size_t(2));
    // The open dialog starts at the path chosen in the save dialog, without the added .ir.
    QCOMPARE(m_dialogs->fileRequests[1].initialPath, chosen);
    QCOMPARE(allRows(), saved);

    clickRow(0);
    // The reopened row shows its data in the send box as any clicked row does.
    QTRY_COMPARE(sendBox()->toPlainText(), QStringLiteral("0A1B2C3D"));
}

// A pasted key name keeps its first line, and what GBK cannot hold never reaches a row.
void TestLibraryPanel::keyNameIsOneLineOfGbkText()
{
    setReceiveText(QStringLiteral("0A1B"));
    keyNameBox()->selectAll();
    // Pasting over the whole selection keeps only TV, so the second line and its | never enter the
    // box.
    QGuiApplication::clipboard()->setText(QStringLiteral("TV\r\nPower|8|0A"));
    QTest::keySequence(keyNameBox(), QKeySequence::Paste);
    QCOMPARE(keyNameBox()->text(), QStringLiteral("TV"));
    QTest::mouseClick(button(lumetra::control::addToLibraryButton), Qt::LeftButton);
    QCOMPARE(rowTexts(0), QStringList({"TV", "4", "0A1B"}));

    // An input-method commit goes through the same filter. The character GBK cannot hold is
    // dropped, and 开 is added after TV.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\U0001F4FA开"));
    QGuiApplication::sendEvent(keyNameBox(), &commit);
    QCOMPARE(keyNameBox()->text(), QStringLiteral("TV开"));
    selectRows({0});
    QTest::mouseClick(button(lumetra::control::renameKeyButton), Qt::LeftButton);
    QCOMPARE(rowTexts(0).first(), QStringLiteral("TV开"));
}

// A cell that ends in a lone lead byte shows it as U+FFFD and writes it back as '?': the line
// keeps its length instead of losing the byte.
void TestLibraryPanel::savedCellKeepsAnIncompleteLastByte()
{
    // The list is empty, so no question is asked and no answer is queued.
    m_dialogs->chosenFiles.push_back(writeFile(QStringLiteral("cut.ir"), "Power|8|0A1B\xB0"));
    QTest::mouseClick(button(lumetra::control::openButton), Qt::LeftButton);
    // The length cell keeps the file's 8 rather than being recounted.
    QCOMPARE(rowTexts(0), QStringList({"Power", "8", QStringLiteral("0A1B\uFFFD")}));

    m_dialogs->chosenFiles.push_back(m_dir->filePath(QStringLiteral("again")));
    QTest::mouseClick(button(lumetra::control::saveButton), Qt::LeftButton);
    QFile saved(m_dir->filePath(QStringLiteral("again.ir")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Saving over an empty folder name adds .ir, as in saveTargetName.
    QCOMPARE(saved.readAll(), QByteArray("Power|8|0A1B?\r\n"));
}

QTEST_MAIN(TestLibraryPanel)
#include "tst_library_panel.moc"

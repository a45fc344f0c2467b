/*
 * Drives the library's two lookup windows, 在码库中查找 and 查找重复, through the menus, keys and direct
 * LibraryLookups calls that start them, and checks what each FoundRowsWindow shows and does. init
 * gives every test a fresh LibraryWindowFixture, which owns the main window, the library panel and
 * scripted dialogs that record messages instead of showing them. The find window compares the
 * receive box's code with the library rows and lists the alike ones best first. The duplicates
 * window groups rows under headings. Both windows are looked up by object name, go stale when
 * their inputs change, find again on F5 or 重新查找, and a chosen result selects its library row and
 * writes that row's data to the send box.
 */
#include "library/found_rows_window.h"
#include "library/key_search_field.h"
#include "library/library_lookups.h"
#include "support/ir_test_codes.h"
#include "support/library_window_fixture.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using lumetra::FoundRowsWindow;
using lumetra::LibraryLookups;
using lumetra::LibraryPanel;
using lumetra::UserDialogs;
using lumetra::test::code;
using lumetra::test::LibraryWindowFixture;
namespace control = lumetra::control;

namespace {

// Each row of a result list as its cells joined by |, the rows under a heading after it with
// two spaces before them.
QStringList rowTexts(const QTreeWidget *results)
{
    QStringList rows;
    // Only trailing empty cells are dropped. A heading with text in column 0 alone reads as just
    // that text, while a row with an empty name keeps its leading separator, as in "|3|01".
    const auto cells = [results](const QTreeWidgetItem *item) {
        QStringList texts;
        for (int column = 0; column < results->columnCount(); ++column)
            texts.append(item->text(column));
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        return texts.join(QLatin1Char('|'));
    };
    // Only one level of children is read, which is enough for headings and the rows under them.
    for (int i = 0; i < results->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = results->topLevelItem(i);
        rows.append(cells(item));
        for (int j = 0; j < item->childCount(); ++j)
            rows.append(QStringLiteral("  ") + cells(item->child(j)));
    }
    return rows;
}

} // namespace

// Each *_data slot fills a table that its namesake reads with QFETCH. init and cleanup run around
// every slot and every data row.
class TestLibraryLookups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void findFromTheReceiveBoxMenu();
    void ctrlIFindsFromAnywhereInTheWindow_data();
    void ctrlIFindsFromAnywhereInTheWindow();
    void findNeedsACodeAndRows_data();
    void findNeedsACodeAndRows();
    void nothingAlike();
    void choosingMakesTheRowCurrent_data();
    void choosingMakesTheRowCurrent();
    void resultsGoStaleAndF5FindsAgain_data();
    void resultsGoStaleAndF5FindsAgain();
    void goneRowSaysSo_data();
    void goneRowSaysSo();
    void keyboardAndScreenReader();
    void duplicatesFromTheListMenu();
    void duplicatesNeedRowsAndSayWhenThereAreNone();
    void duplicatesFollowTheLibrary();

private:
    QStringList chooseInReceiveBoxMenu(const QString &entry);
    void addPowerRemote();
    FoundRowsWindow *findWindow() const;
    FoundRowsWindow *duplicatesWindow() const;
    static QString labelText(const FoundRowsWindow *window, const QString &name);
    static QTreeWidget *results(const FoundRowsWindow *window);
    static void chooseCurrentWithEnter(const FoundRowsWindow *window);
    static void doubleClick(QTreeWidget *list, const QTreeWidgetItem *item);
    static void refreshByKey(FoundRowsWindow *window, int key,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void pressInWindow(QWidget *window, int key,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Made anew in init and destroyed in cleanup, so no window, row, selection or queued dialog
    // answer carries over from one test or data row to the next.
    std::unique_ptr<LibraryWindowFixture> m_fixture;
};

void TestLibraryLookups::init()
{
    m_fixture = std::make_unique<LibraryWindowFixture>();
    // A fixture that failed to set up stops the test here, before any lookup touches the window.
    QVERIFY(m_fixture->isReady());
}

void TestLibraryLookups::cleanup()
{
    m_fixture.reset();
}

// The receive box's own menu, opened by a right click in it; entry is chosen in it (none when
// empty). The entries' texts, the key after a tab.
QStringList TestLibraryLookups::chooseInReceiveBoxMenu(const QString &entry)
{
    auto *box = m_fixture->window().findChild<lumetra::ReceiveView *>(control::receiveBox);
    QStringList entries;
    // The timer is queued before the right click so that it runs while the popup is up. The return
    // below relies on entries being filled by the time sendEvent returns.
    QTimer::singleShot(0, this, [&entries, entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // If the right click opened no popup, entries stays empty and nothing is clicked or
        // closed.
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            entries.append(action->text());
            // Matching is by prefix, and when several texts match, the last one wins. Separators
            // have empty text, which is why the expected lists hold empty strings between groups.
            if (!entry.isEmpty() && action->text().startsWith(entry))
                chosen = action;
        }
        // A click runs the chosen action. Otherwise the menu is closed so that the popup ends and
        // the test goes on.
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    // To the viewport, as the desktop delivers a right click.
    QWidget *viewport = box->viewport();
    const QPoint inside = viewport->rect().center();
    // A Mouse-reason event at the viewport's centre, with the global position mapped from that
    // same point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, viewport->mapToGlobal(inside));
    QCoreApplication::sendEvent(viewport, &event);
    return entries;
}

// Keys of one remote as a library holds them, 40 bytes each, and the receive box holding Power
// learned again.
void TestLibraryLookups::addPowerRemote()
{
    LibraryPanel *panel = m_fixture->panel();
    // Row index 0. Of the five rows, Mute is the one the find results below never list; the other
    // four make the 4 results the tests count.
    QVERIFY(panel->AppendRow("Mute", "80", code(40, {1, 2, 3, 4, 5})));
    QVERIFY(panel->AppendRow("Power-cut", "40", code(20)));
    QVERIFY(panel->AppendRow("Power-2", "80", code(40, {7, 8})));
    // AppendRow takes byte strings, so the Chinese name goes in GBK-encoded.
    QVERIFY(panel->AppendRow(gbk::fromUnicode(QStringLiteral("电源")), "80", code(40)));
    QVERIFY(panel->AppendRow("Power-3", "80", code(40, {30})));
    // Set last, so a find compares against code(40). That makes 电源, appended with the same
    // code(40), the one exact match.
    m_fixture->setReceiveText(QString::fromLatin1(code(40)));
}

FoundRowsWindow *TestLibraryLookups::findWindow() const
{
    // Null until a find has made the window. Once made, the same object is found again after it is
    // hidden, as keyboardAndScreenReader checks.
    return m_fixture->window().findChild<FoundRowsWindow *>(LibraryLookups::findWindowName);
}

FoundRowsWindow *TestLibraryLookups::duplicatesWindow() const
{
    return m_fixture->window().findChild<FoundRowsWindow *>(LibraryLookups::duplicatesWindowName);
}

QString TestLibraryLookups::labelText(const FoundRowsWindow *window, const QString &name)
{
    const auto *label = window->findChild<QLabel *>(name);
    // A label that exists but is hidden reads as empty, so an out-of-date notice that is not shown
    // compares equal to QString().
    return label && label->isVisibleTo(window) ? label->text() : QString();
}

QTreeWidget *TestLibraryLookups::results(const FoundRowsWindow *window)
{
    return window->findChild<QTreeWidget *>(FoundRowsWindow::resultsName);
}

void TestLibraryLookups::chooseCurrentWithEnter(const FoundRowsWindow *window)
{
    // Sent to the result list itself, so the choice comes from the list's own Enter handling and
    // not from a default button.
    QTest::keyClick(results(window), Qt::Key_Return);
}

// As the desktop delivers a double click: a click, then the second press as a double click.
void TestLibraryLookups::doubleClick(QTreeWidget *list, const QTreeWidgetItem *item)
{
    // The centre of the item's rect, so both clicks land on the row and not on empty space beside
    // it.
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

// 重新查找 by its key: a button's key clicks it a moment later, as a click shows it pressed.
void TestLibraryLookups::refreshByKey(FoundRowsWindow *window, int key,
                                      Qt::KeyboardModifiers modifiers)
{
    // The spy is made before the key. This catches the signal whether it came during the press
    // (count 1) or comes later inside wait().
    QSignalSpy refreshed(window, &FoundRowsWindow::refreshRequested);
    pressInWindow(window, key, modifiers);
    QVERIFY(refreshed.count() == 1 || refreshed.wait());
}

// A key pressed in the window as the user presses it: the window is the active one (a window
// of the main one counts as active while the main one is, so that is not enough).
void TestLibraryLookups::pressInWindow(QWidget *window, int key, Qt::KeyboardModifiers modifiers)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    // Sent to whatever holds focus in the now active window, so that window's shortcuts and
    // mnemonics see the key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

void TestLibraryLookups::findFromTheReceiveBoxMenu()
{
    addPowerRemote();
    // Trimmed as 加入码库 trims it.
    m_fixture->setReceiveText(QStringLiteral(" ") + QString::fromLatin1(code(40)) +
                              QStringLiteral("\u3000"));
    // Choosing the entry runs the find. The entries are read from the menu before the click.
    const QStringList entries = chooseInReceiveBoxMenu(QStringLiteral("在码库中查找"));
    // The box's own entries first, as they were; the tool's after them, with its key.
    QCOMPARE(entries, (QStringList{QStringLiteral("剪切"), QStringLiteral("复制"),
                                   QStringLiteral("粘贴"), QString(), QStringLiteral("全选"),
                                   QString(), QStringLiteral("在码库中查找")}));
    // The same action carries Ctrl+I, which ctrlIFindsFromAnywhereInTheWindow presses from several
    // widgets.
    auto *action = m_fixture->window().libraryLookups()->findAction();
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));

    FoundRowsWindow *window = findWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    // Not modal, so the main window stays usable while the results are open.
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("在码库中查找"));
    // The 40 bytes are counted after the trim: the leading space and the trailing U+3000 add
    // nothing to the length.
    QCOMPARE(labelText(window, FoundRowsWindow::summaryName),
             QStringLiteral("接收框的红外码（40 个字节）与码库的 5 行中的 4 行相似："));
    QCOMPARE(labelText(window, FoundRowsWindow::staleName), QString());
    // The percentages are matching bytes out of 40: 40/40 = 100.0%, 39/40 = 97.5% for one
    // differing byte, 38/40 = 95.0% for two, and Power-cut's 20 of 40 gives 50.0%. The last column
    // is the row's 1-based place in the library, so 电源, row index 3, shows 4.
    QCOMPARE(rowTexts(results(window)),
             (QStringList{
                 QStringLiteral("电源|完全相同|100.0%|4"),
                 QStringLiteral("Power-3|少量不同（1 个字节）|97.5%|5"),
                 QStringLiteral("Power-2|少量不同（2 个字节）|95.0%|3"),
                 QStringLiteral("Power-cut|它像是接收框的码的开头，可能没有学习完整|50.0%|2")}));
    // Ready for Enter: the best row is current, the list has the focus; nothing is chosen yet.
    QTRY_VERIFY(results(window)->hasFocus());
    // The best result, 电源, is current, so a plain Enter would choose it.
    QCOMPARE(results(window)->currentItem(), results(window)->topLevelItem(0));
    // Showing results neither writes the send box nor raises a message.
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QString());
    QVERIFY(m_fixture->dialogs().messages.empty());
}

void TestLibraryLookups::ctrlIFindsFromAnywhereInTheWindow_data()
{
    QTest::addColumn<QString>("focus");
    // One focus owner per data row, from text boxes and the library list to a button. None of them
    // may swallow Ctrl+I.
    for (const QString &name : {control::receiveBox, control::sendBox, control::libraryList,
                                control::keyNameBox, control::connectButton}) {
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestLibraryLookups::ctrlIFindsFromAnywhereInTheWindow()
{
    QFETCH(QString, focus);

    addPowerRemote();
    auto *widget = m_fixture->window().findChild<QWidget *>(focus);
    QVERIFY(widget);
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    // Pressed on the focused widget itself, so a widget that handled the key first would stop the
    // find.
    QTest::keyClick(widget, Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(findWindow() && findWindow()->isVisible());
    // All four alike rows of addPowerRemote are found, the same count as from the menu.
    QCOMPARE(results(findWindow())->topLevelItemCount(), 4);
    // The key typed nothing anywhere.
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QString());
    QCOMPARE(m_fixture->keyNameBox()->text(), QStringLiteral("Power"));
}

void TestLibraryLookups::findNeedsACodeAndRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("message");

    // The receive box is checked before the library. With both missing, the learn-first message
    // wins.
    const QString learnFirst = QStringLiteral("请先学习红外数据");
    QTest::newRow("empty receive box") << 2 << QString() << learnFirst;
    // Spaces alone, U+3000 included, count as an empty receive box, just as the trim in
    // findFromTheReceiveBoxMenu drops them.
    QTest::newRow("spaces alone in the receive box")
        << 2 << QStringLiteral(" \u3000 ") << learnFirst;
    QTest::newRow("empty receive box and empty list") << 0 << QString() << learnFirst;
    // Only once a code is present is the empty library reported.
    QTest::newRow("empty list") << 0 << QStringLiteral("0A0B")
                                << QStringLiteral("请先建立红外数据库或者打开现有数据库");
}

void TestLibraryLookups::findNeedsACodeAndRows()
{
    QFETCH(int, rows);
    QFETCH(QString, received);
    QFETCH(QString, message);

    // Each call adds one row named K1, K2, …; the data comes from the fixture.
    for (int i = 0; i < rows; ++i)
        m_fixture->addRows({QStringLiteral("K%1").arg(i + 1)});
    m_fixture->setReceiveText(received);
    chooseInReceiveBoxMenu(QStringLiteral("在码库中查找"));

    const auto &messages = m_fixture->dialogs().messages;
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].title, QStringLiteral("友情提示"));
    QCOMPARE(messages[0].icon, UserDialogs::Icon::Warning);
    QCOMPARE(messages[0].buttons, UserDialogs::Buttons::Ok);
    // A refused find makes no window at all, not an empty one.
    QVERIFY(!findWindow());
}

void TestLibraryLookups::nothingAlike()
{
    m_fixture->addRows({QStringLiteral("Power"), QStringLiteral("Mute")}); // data 01 and 02
    m_fixture->setReceiveText(QStringLiteral("0A0B0C"));
    // Called directly instead of through the menu; the window that results is the same.
    m_fixture->window().libraryLookups()->findInLibrary();
    FoundRowsWindow *window = findWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(labelText(window, FoundRowsWindow::summaryName),
             QStringLiteral("接收框的红外码（3 个字节）与码库的 2 行都不相似。"));
    // With no results, Enter below has nothing to choose. It neither closes the window nor selects
    // or sends anything.
    QCOMPARE(results(window)->topLevelItemCount(), 0);
    chooseCurrentWithEnter(window);
    QVERIFY(window->isVisible());
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QString());
}

// The row 电源 (the fourth) is chosen from the results, however it is chosen; what was selected
// before does not matter, and the send box gets the row's data exactly as a click gives it.
void TestLibraryLookups::choosingMakesTheRowCurrent_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter on the best row") << "enter";
    QTest::newRow("a double click") << "double click";
    QTest::newRow("down, up and Enter") << "keys";
    // Row index 3, 电源, does not contain "Power" and so is hidden by the search. Choosing it must
    // close the search and show the row again.
    QTest::newRow("Enter on a row the search hides: the search closes") << "hidden";
}

void TestLibraryLookups::choosingMakesTheRowCurrent()
{
    QFETCH(QString, how);

    addPowerRemote();
    // Rows 0 and 1 are selected first. The check below then shows that a choice replaces the
    // selection instead of adding to it.
    m_fixture->selectRows({0, 1});
    if (how == QLatin1String("hidden")) {
        m_fixture->searchFor(QStringLiteral("Power"));
        QVERIFY(m_fixture->list()->topLevelItem(3)->isHidden());
    }
    m_fixture->window().libraryLookups()->findInLibrary();
    FoundRowsWindow *window = findWindow();
    QVERIFY(window && window->isVisible());
    QTreeWidget *list = results(window);

    if (how == QLatin1String("double click")) {
        // topLevelItem(0) is 电源, the best result, the same row the other ways choose.
        doubleClick(list, list->topLevelItem(0));
    } else if (how == QLatin1String("keys")) {
        // Two downs and two ups end on the first result again, with nothing chosen on the way.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        // Moving chooses nothing.
        QCOMPARE(m_fixture->sendBox()->toPlainText(), QString());
        chooseCurrentWithEnter(window);
    } else {
        chooseCurrentWithEnter(window);
    }

    // Result 电源 maps to library row index 3, the 4 shown in its last column.
    QCOMPARE(m_fixture->selectedRows(), QList<int>{3});
    QCOMPARE(m_fixture->list()->currentIndex().row(), 3);
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QString::fromLatin1(code(40)));
    QVERIFY(!m_fixture->list()->topLevelItem(3)->isHidden());
    QCOMPARE(m_fixture->panel()->search()->isOpen(), false);
    QVERIFY(m_fixture->dialogs().messages.empty());
    // The window stays for the next choice, and nothing of the library changed.
    QVERIFY(window->isVisible());
    QVERIFY(!window->isStale());
    // Still the 5 undo entries the test expects after addPowerRemote, so a choice is not an edit
    // of the library.
    QCOMPARE(m_fixture->panel()->undoStack()->count(), 5);

    // Another row: the next one down.
    QTest::keyClick(list, Qt::Key_Down);
    // The second result, Power-3, maps to library row index 4.
    chooseCurrentWithEnter(window);
    // Its data, code(40, {30}), now replaces what the first choice wrote to the send box.
    QCOMPARE(m_fixture->selectedRows(), QList<int>{4});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QString::fromLatin1(code(40, {30})));
}

// The window was made from Power-3 (the fifth row) among others and the receive box's code;
// every change of either marks it out of date, and F5 finds again.
void TestLibraryLookups::resultsGoStaleAndF5FindsAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QStringList>("found"); // the key names after F5

    // The expected key names of the first find, best first.
    const QStringList before{"电源", "Power-3", "Power-2", "Power-cut"};
    // New is one byte off, like Power-3, and is expected right after it, the earlier library row.
    QTest::newRow("加入码库") << "add" << true
                              << QStringList{"电源", "Power-3", "New", "Power-2", "Power-cut"};
    // Deleting row index 4 takes Power-3 out of the results.
    QTest::newRow("删除") << "delete" << true << QStringList{"电源", "Power-2", "Power-cut"};
    // Row index 4, Power-3, renamed, keeps its place among the results.
    QTest::newRow("修改按键") << "rename" << true
                              << QStringList{"电源", "Renamed", "Power-2", "Power-cut"};
    // After F5 with FFFF in the receive box, Power-3's code is replaced by FFFF and becomes the
    // one match.
    QTest::newRow("替换选中") << "replace" << true << QStringList{"Power-3"};
    // The undo brings back the rows as before, yet it still counts as a change since the last
    // find.
    QTest::newRow("撤销 of 删除") << "delete, undo" << true << before;
    QTest::newRow("打开") << "open" << true << QStringList{"Opened"};
    QTest::newRow("a code arriving in the receive box")
        << "arrive" << true << QStringList{"电源", "Power-cut"};
    // Neither hiding rows nor selecting them changes a row or the code, so the window stays
    // current.
    QTest::newRow("the search hiding rows is no change") << "search" << false << before;
    QTest::newRow("selecting rows is no change") << "select" << false << before;
}

void TestLibraryLookups::resultsGoStaleAndF5FindsAgain()
{
    QFETCH(QString, change);
    QFETCH(bool, stale);
    QFETCH(QStringList, found);

    addPowerRemote();
    m_fixture->window().libraryLookups()->findInLibrary();
    FoundRowsWindow *window = findWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(results(window)->topLevelItemCount(), 4);

    auto &dialogs = m_fixture->dialogs();
    if (change == QLatin1String("add")) {
        QVERIFY(m_fixture->panel()->AppendRow("New", "80", code(40, {0})));
    } else if (change.startsWith(QLatin1String("delete"))) {
        // Row index 4 is Power-3.
        m_fixture->selectRows({4});
        m_fixture->click(control::deleteButton);
        if (change.endsWith(QLatin1String("undo"))) {
            // This case finds again between the delete and the undo, so the stale mark checked
            // below comes from the undo alone.
            QVERIFY(window->isStale());
            refreshByKey(window, Qt::Key_F5);
            QVERIFY(!window->isStale());
            m_fixture->panel()->undoStack()->undo();
        }
    } else if (change == QLatin1String("rename")) {
        m_fixture->selectRows({4});
        // The new name is taken from the key name box by 修改按键, for the selected row.
        m_fixture->keyNameBox()->setText(QStringLiteral("Renamed"));
        m_fixture->click(control::renameKeyButton);
    } else if (change == QLatin1String("replace")) {
        // The new code is looked for first, so that the replace is the change seen.
        m_fixture->setReceiveText(QStringLiteral("FFFF"));
        refreshByKey(window, Qt::Key_F5);
        QVERIFY(!window->isStale());
        QCOMPARE(results(window)->topLevelItemCount(), 0);
        m_fixture->selectRows({4});
        // 替换选中 asks first, and the queued Ok answers that question.
        dialogs.answers.push_back(UserDialogs::Answer::Ok);
        m_fixture->click(control::replaceSelectedButton);
    } else if (change == QLatin1String("open")) {
        // A one-row library whose code equals the receive box's, so after F5 Opened is the only
        // result.
        const QString path =
            m_fixture->writeFile(QStringLiteral("other.ir"), "Opened|80|" + code(40) + "\r\n");
        // Ok answers the question asked before opening over a list with rows; the queued path
        // answers the file dialog.
        dialogs.answers.push_back(UserDialogs::Answer::Ok);
        dialogs.chosenFiles.push_back(path);
        m_fixture->click(control::openButton);
    } else if (change == QLatin1String("arrive")) {
        // Four bytes more: only the codes within a few bytes of 44 are alike now.
        m_fixture->window().receivePanel()->handleArrival(QByteArray::fromHex("00010203"));
    } else if (change == QLatin1String("search")) {
        m_fixture->searchFor(QStringLiteral("Power"));
        QVERIFY(m_fixture->list()->topLevelItem(3)->isHidden());
    } else {
        // A selection made by code, then a user's click. Neither marks the window stale.
        m_fixture->selectRows({1, 2});
        m_fixture->clickRow(0);
    }

    // The stale notice is shown exactly when the window is stale, with the text that names both
    // the receive box and the library.
    QCOMPARE(window->isStale(), stale);
    QCOMPARE(labelText(window, FoundRowsWindow::staleName),
             stale ? QStringLiteral("接收框或码库已改变，结果可能已过时：按 F5 重新查找。")
                   : QString());
    // Until then the results stay as they were: F5 finds again.
    refreshByKey(window, Qt::Key_F5);
    QVERIFY(!window->isStale());
    QCOMPARE(labelText(window, FoundRowsWindow::staleName), QString());
    // Only the name column is compared, so the expected lists need no percentages or row numbers.
    QStringList names;
    for (const QString &row : rowTexts(results(window)))
        names.append(row.section(QLatin1Char('|'), 0, 0));
    QCOMPARE(names, found);
}

// The chosen result's row has gone meanwhile: it is said, and nothing is selected or sent.
void TestLibraryLookups::goneRowSaysSo_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("删除") << "delete";
    QTest::newRow("删除 and its undo: the row put back is another row") << "delete, undo";
    QTest::newRow("打开, even of the same rows") << "open";
}

void TestLibraryLookups::goneRowSaysSo()
{
    QFETCH(QString, change);

    addPowerRemote();
    m_fixture->window().libraryLookups()->findInLibrary();
    FoundRowsWindow *window = findWindow();
    QVERIFY(window && window->isVisible());

    auto &dialogs = m_fixture->dialogs();
    // The file is written from the panel's own entries, so the same five rows come back. Every
    // result is reported gone all the same.
    if (change == QLatin1String("open")) {
        const QString path = m_fixture->writeFile(
            QStringLiteral("same.ir"), lumetra::writeIrDatabase(m_fixture->panel()->entries()));
        dialogs.answers.push_back(UserDialogs::Answer::Ok);
        dialogs.chosenFiles.push_back(path);
        m_fixture->click(control::openButton);
        QCOMPARE(m_fixture->list()->topLevelItemCount(), 5);
    } else {
        m_fixture->selectRows({3});
        m_fixture->click(control::deleteButton);
        // After the undo the name at index 3 is 电源 again, yet the result chosen below still counts
        // it as gone.
        if (change.endsWith(QLatin1String("undo"))) {
            m_fixture->panel()->undoStack()->undo();
            QCOMPARE(m_fixture->list()->topLevelItem(3)->text(0), QStringLiteral("电源"));
        }
    }
    // Selection, send box and message count are reset or noted first, so the checks below see only
    // what choosing a gone row does.
    m_fixture->list()->clearSelection();
    m_fixture->sendBox()->clear();
    const std::size_t asked = dialogs.messages.size();

    chooseCurrentWithEnter(window); // 电源
    QCOMPARE(dialogs.messages.size(), asked + 1);
    QCOMPARE(dialogs.messages.back().text,
             QStringLiteral("这个按键已不在码库中：已删除，或打开了别的码库。按 F5 重新查找。"));
    QCOMPARE(dialogs.messages.back().title, QStringLiteral("友情提示"));
    QCOMPARE(dialogs.messages.back().icon, UserDialogs::Icon::Warning);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QString());

    // A row still there is chosen as ever.
    QTest::keyClick(results(window), Qt::Key_Down);
    // Power-3 survives a delete of row index 3, now at index 3 itself, and is chosen as usual.
    // After an open it is gone as well, and a second message comes instead.
    chooseCurrentWithEnter(window);
    if (change == QLatin1String("open")) {
        QCOMPARE(dialogs.messages.size(), asked + 2);
    } else {
        QCOMPARE(dialogs.messages.size(), asked + 1);
        QCOMPARE(m_fixture->sendBox()->toPlainText(), QString::fromLatin1(code(40, {30})));
    }
}

void TestLibraryLookups::keyboardAndScreenReader()
{
    addPowerRemote();
    m_fixture->window().libraryLookups()->findInLibrary();
    FoundRowsWindow *window = findWindow();
    QVERIFY(window && window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QTreeWidget *list = results(window);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
    QVERIFY(accessible);
    // The accessible name is what a screen reader announces for the result list.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("相似的按键"));

    // Tab goes from the list to 重新查找, then to 关闭; no button takes Enter from the list.
    auto *refresh = window->findChild<QPushButton *>(FoundRowsWindow::refreshName);
    // Its text carries the Alt+R mnemonic used further down.
    QVERIFY(refresh);
    QCOMPARE(refresh->text(), QStringLiteral("重新查找(&R)"));
    QTRY_VERIFY(list->hasFocus());
    // Tab from the list reaches 重新查找 first.
    QTest::keyClick(list, Qt::Key_Tab);
    QTRY_VERIFY(refresh->hasFocus());
    QTest::keyClick(refresh, Qt::Key_Tab);
    // Whatever holds focus after the second Tab must be the close button. Its text may be
    // translated or left in English.
    auto *closeButton = qobject_cast<QPushButton *>(QApplication::focusWidget());
    QVERIFY(closeButton);
    QVERIFY(closeButton->text().contains(QStringLiteral("关闭")) ||
            closeButton->text().contains(QStringLiteral("Close")));
    // No button is default or auto-default, so Enter in the list reaches the list and chooses a
    // row instead of pressing a button.
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        QVERIFY(!button->autoDefault() && !button->isDefault());
    list->setFocus();
    chooseCurrentWithEnter(window);
    // Enter chose 电源 and left the window open for another choice.
    QVERIFY(window->isVisible());

    // Alt+R is 重新查找; Esc closes the window and Ctrl+I opens it again where it was.
    m_fixture->setReceiveText(QString::fromLatin1(code(40, {30})));
    // Putting Power-3's code in the receive box marks the window stale. After Alt+R, Power-3 is
    // first as the exact match.
    QVERIFY(window->isStale());
    refreshByKey(window, Qt::Key_R, Qt::AltModifier);
    QVERIFY(!window->isStale());
    QCOMPARE(rowTexts(list).first().section(QLatin1Char('|'), 0, 1),
             QStringLiteral("Power-3|完全相同"));
    // The position is taken before Esc so that the reopened window can be compared with it.
    const QPoint placed = window->pos();
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    m_fixture->list()->setFocus();
    pressInWindow(&m_fixture->window(), Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->pos(), placed);
    // Reopening reuses the hidden window instead of making a second one.
    QCOMPARE(m_fixture->window().findChildren<FoundRowsWindow *>().size(), 1);
}

void TestLibraryLookups::duplicatesFromTheListMenu()
{
    LibraryPanel *panel = m_fixture->panel();
    // The length cell "4" is passed as given. Only the data takes part in the grouping.
    QVERIFY(panel->AppendRow("Power", "4", "0A1B"));
    QVERIFY(panel->AppendRow("Mute", "4", "0C0D"));
    // Its 0a1b differs from Power's 0A1B only in letter case, yet the two are expected in one code
    // group, so codes are compared regardless of case.
    QVERIFY(panel->AppendRow(gbk::fromUnicode(QStringLiteral("电源")), "4", "0a1b"));
    // A second Mute with other data forms the name group.
    QVERIFY(panel->AppendRow("Mute", "4", "0E0F"));
    // Vol+ matches no other row and appears in no group.
    QVERIFY(panel->AppendRow("Vol+", "4", "1111"));

    QMenu *menu = m_fixture->openListMenu();
    QVERIFY(menu);
    QAction *entry = nullptr;
    for (QAction *action : menu->actions()) {
        // Matched by exact text, unlike the prefix match of chooseInReceiveBoxMenu.
        if (action->text() == QStringLiteral("查找重复"))
            entry = action;
    }
    QVERIFY(entry);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QTRY_VERIFY(duplicatesWindow() && duplicatesWindow()->isVisible());

    FoundRowsWindow *window = duplicatesWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("查找重复"));
    QCOMPARE(labelText(window, FoundRowsWindow::summaryName),
             QStringLiteral("码库的 5 行中，相同的红外码有 1 组，重复的名称有 1 组："));
    // Each heading is followed by its rows as name, 1-based row number and data as stored, so 电源
    // keeps its lower-case 0a1b.
    QCOMPARE(
        rowTexts(results(window)),
        (QStringList{QStringLiteral("红外码相同（2 行）"), QStringLiteral("  Power|1|0A1B"),
                     QStringLiteral("  电源|3|0a1b"), QStringLiteral("名称相同：“Mute”（2 行）"),
                     QStringLiteral("  Mute|2|0C0D"), QStringLiteral("  Mute|4|0E0F")}));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(results(window));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("重复的按键"));

    // The first row under the first heading is current; Enter on a heading chooses nothing.
    QTreeWidget *list = results(window);
    // The current item is the first row of the first group, not its heading.
    QCOMPARE(list->currentItem()->text(0), QStringLiteral("Power"));
    // Up from that row lands on its heading, topLevelItem(0).
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    chooseCurrentWithEnter(window);
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QString());

    // Two downs from the heading go to Power and then to 电源, library index 2.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    chooseCurrentWithEnter(window);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{2});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("0a1b"));
    // child(1) of the second heading is the second Mute, library index 3, with data 0E0F.
    doubleClick(list, list->topLevelItem(1)->child(1));
    QCOMPARE(m_fixture->selectedRows(), QList<int>{3});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("0E0F"));
}

void TestLibraryLookups::duplicatesNeedRowsAndSayWhenThereAreNone()
{
    LibraryLookups *lookups = m_fixture->window().libraryLookups();
    lookups->findDuplicates();
    const auto &messages = m_fixture->dialogs().messages;
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].text, QStringLiteral("请先建立红外数据库或者打开现有数据库"));
    QCOMPARE(messages[0].title, QStringLiteral("友情提示"));
    QVERIFY(!duplicatesWindow());

    // Two of the names differ only in case and one is empty, yet no group forms from these three
    // rows.
    m_fixture->addRows({QStringLiteral("Power"), QStringLiteral("power"), QStringLiteral("")});
    lookups->findDuplicates();
    QVERIFY(duplicatesWindow() && duplicatesWindow()->isVisible());
    QCOMPARE(labelText(duplicatesWindow(), FoundRowsWindow::summaryName),
             QStringLiteral("码库的 3 行中没有相同的红外码，也没有重复的名称。"));
    QCOMPARE(results(duplicatesWindow())->topLevelItemCount(), 0);
    // An empty result is told in the summary, not by another message.
    QCOMPARE(messages.size(), size_t(1));
}

void TestLibraryLookups::duplicatesFollowTheLibrary()
{
    m_fixture->addRows({QStringLiteral("Power"), QStringLiteral("Mute")});
    LibraryLookups *lookups = m_fixture->window().libraryLookups();
    lookups->findDuplicates();
    FoundRowsWindow *window = duplicatesWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(results(window)->topLevelItemCount(), 0);

    // A change of the receive box is none for this window.
    m_fixture->setReceiveText(QStringLiteral("0A0B"));
    // Stale only from library changes, so setting the receive box leaves it current.
    QVERIFY(!window->isStale());
    // An unnamed row with Power's data 01. It is the change that marks the window stale, and after
    // F5 it is the duplicate code.
    QVERIFY(m_fixture->panel()->AppendRow("", "2", "01"));
    QVERIFY(window->isStale());
    QCOMPARE(labelText(window, FoundRowsWindow::staleName),
             QStringLiteral("码库已改变，结果可能已过时：按 F5 重新查找。"));
    refreshByKey(window, Qt::Key_F5);
    QVERIFY(!window->isStale());
    QCOMPARE(labelText(window, FoundRowsWindow::summaryName),
             QStringLiteral("码库的 3 行中，相同的红外码有 1 组："));
    // The unnamed row shows as "  |3|01", its empty first cell kept by rowTexts.
    QCOMPARE(rowTexts(results(window)),
             (QStringList{QStringLiteral("红外码相同（2 行）"), QStringLiteral("  Power|1|01"),
                          QStringLiteral("  |3|01")}));

    // Names alone.
    m_fixture->panel()->undoStack()->undo();
    // The undo removed the unnamed row, so a second Mute leaves only a name group among three
    // rows.
    m_fixture->addRows({QStringLiteral("Mute")});
    QVERIFY(window->isStale());
    refreshByKey(window, Qt::Key_F5);
    QCOMPARE(labelText(window, FoundRowsWindow::summaryName),
             QStringLiteral("码库的 3 行中，重复的名称有 1 组："));
}

QTEST_MAIN(TestLibraryLookups)
#include "tst_library_lookups.moc"

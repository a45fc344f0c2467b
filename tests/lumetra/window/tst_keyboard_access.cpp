// Every window of Lumetra from the keyboard and through a screen reader: each window in the
// table below is opened from the main window as a user opens it, its accessibility tree walked,
// Tab and Shift+Tab taken round it and Esc pressed. A new window is one more row of
// lumetraWindows(). Shift+F10 on each control that has a menu, and F1's help against every key
// the windows register.

#include "desktop/help_window.h"
#include "keyboard_walk.h"
#include "library/compare_dialog.h"
#include "library/library_lookups.h"
#include "link/traffic_window.h"
#include "support/library_window_fixture.h"
#include "window/application_setup.h"
#include "window/batch_learn_window.h"
#include "window/help_text.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using lumetra::test::LibraryWindowFixture;

namespace {

QWidget *shown(QWidget *window)
{
    if (!window || !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

QWidget *pressed(LibraryWindowFixture &fixture, const QKeySequence &key, const QString &name)
{
    QTest::keySequence(&fixture.window(), key);
    return shown(fixture.window().findChild<QWidget *>(name));
}

QWidget *chosenFromListMenu(LibraryWindowFixture &fixture, const QString &entry,
                            const QString &name)
{
    // The row picked, and its menu opened from the keyboard.
    QTreeWidget *list = fixture.list();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == entry) {
            menu->close();
            action->trigger();
            return shown(fixture.window().findChild<QWidget *>(name));
        }
    }
    return nullptr;
}

// The windows of Lumetra; each opens from a fresh main window with two rows in its library, the
// first selected, and a code in the receive box.
QList<keyboard_walk::WindowRow> lumetraWindows(LibraryWindowFixture &fixture)
{
    using keyboard_walk::WindowRow;
    LibraryWindowFixture *f = &fixture;
    return {
        {QStringLiteral("主窗口"), [f] { return shown(&f->window()); }},
        {QStringLiteral("通讯记录"),
         [f] { return pressed(*f, QKeySequence(Qt::Key_F12), QStringLiteral("trafficWindow")); }},
        {QStringLiteral("与接收框比较"),
         [f] {
             return chosenFromListMenu(*f, QStringLiteral("与接收框比较"),
                                       lumetra::CompareDialog::objectNameOfDialog);
         }},
        {QStringLiteral("在码库中查找"),
         [f] {
             return pressed(*f, QKeySequence(Qt::CTRL | Qt::Key_I),
                            lumetra::LibraryLookups::findWindowName);
         }},
        {QStringLiteral("查找重复"),
         [f] {
             return chosenFromListMenu(*f, QStringLiteral("查找重复"),
                                       lumetra::LibraryLookups::duplicatesWindowName);
         }},
        {QStringLiteral("批量学习"),
         [f] {
             return pressed(*f, QKeySequence(Qt::CTRL | Qt::Key_L),
                            lumetra::BatchLearnWindow::objectNameOfWindow);
         }},
        {QStringLiteral("帮助"),
         [f] {
             return pressed(*f, QKeySequence(Qt::Key_F1), desktop::HelpWindow::objectNameValue);
         }},
    };
}

std::unique_ptr<LibraryWindowFixture> readyFixture()
{
    auto fixture = std::make_unique<LibraryWindowFixture>();
    if (!fixture->isReady())
        return nullptr;
    fixture->addRows({QStringLiteral("电源"), QStringLiteral("电源")});
    fixture->selectRows({0});
    fixture->setReceiveText(QStringLiteral("01"));
    return fixture;
}

// The texts of the menu that a key opens in control, which is then closed: a menu run by
// exec() is read while it runs, one shown by popup() right after.
QStringList menuOpenedBy(QWidget *control, const QKeySequence &key)
{
    QStringList entries;
    bool looked = false;
    QTimer::singleShot(0, control, [&entries, &looked] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *action : menu->actions())
                entries.append(action->text());
            menu->close();
        }
        looked = true;
    });
    QTest::keySequence(control, key);
    if (!QTest::qWaitFor([&looked] { return looked; }))
        return {QStringLiteral("<no answer>")};
    return entries;
}

} // namespace

class TestKeyboardAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyWindowIsReadableAndClosesOnEsc_data();
    void everyWindowIsReadableAndClosesOnEsc();
    void tabGoesRoundEveryWindow_data();
    void tabGoesRoundEveryWindow();

    void shiftF10OpensTheFocusedControlsMenu_data();
    void shiftF10OpensTheFocusedControlsMenu();

    void helpNamesEveryKeyAndTheVersion();
    void libraryListHasItsName();
};

void TestKeyboardAccess::initTestCase()
{
    // The program's own start-up: Shift+F10 comes with it.
    lumetra::setUpApplication(*qApp);
    QAccessible::setActive(true);
}

namespace {

void addWindowRows()
{
    QTest::addColumn<int>("row");
    LibraryWindowFixture names;
    const QList<keyboard_walk::WindowRow> rows = lumetraWindows(names);
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(qPrintable(rows[i].name)) << i;
}

} // namespace

void TestKeyboardAccess::everyWindowIsReadableAndClosesOnEsc_data()
{
    addWindowRows();
}

void TestKeyboardAccess::everyWindowIsReadableAndClosesOnEsc()
{
    QFETCH(int, row);
    const auto fixture = readyFixture();
    QVERIFY(fixture);
    const keyboard_walk::WindowRow window = lumetraWindows(*fixture)[row];
    QWidget *opened = window.open();
    QVERIFY2(opened, qPrintable(window.name + QStringLiteral(" did not open")));
    const QStringList faults = keyboard_walk::accessibilityFaults(opened, window.name);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Closing the main window with unsaved rows asks first; the user answers 不保存.
    fixture->dialogs().choices.push_back(1);
    const QString escape = keyboard_walk::escapeFault(opened, window.name);
    QVERIFY2(escape.isEmpty(), qPrintable(escape));
}

void TestKeyboardAccess::tabGoesRoundEveryWindow_data()
{
    addWindowRows();
}

void TestKeyboardAccess::tabGoesRoundEveryWindow()
{
    QFETCH(int, row);
    for (const bool backwards : {false, true}) {
        const auto fixture = readyFixture();
        QVERIFY(fixture);
        const keyboard_walk::WindowRow window = lumetraWindows(*fixture)[row];
        QWidget *opened = window.open();
        QVERIFY(opened);
        QVERIFY(!keyboard_walk::tabStops(opened).isEmpty());
        const QStringList faults = keyboard_walk::tabWalkFaults(opened, window.name, backwards);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
}

void TestKeyboardAccess::shiftF10OpensTheFocusedControlsMenu_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry"); // an entry the control's own menu holds
    QTest::newRow("receive box") << lumetra::control::receiveBox << QStringLiteral("在码库中查找");
    QTest::newRow("library list") << lumetra::control::libraryList
                                  << QStringLiteral("与接收框比较");
    QTest::newRow("status bar") << QStringLiteral("statusBar") << QStringLiteral("通讯记录…");
    // The boxes' standard edit menus: Qt's own texts, which hold a 粘贴 or Paste entry.
    QTest::newRow("send box") << lumetra::control::sendBox << QStringLiteral("(&P)");
    QTest::newRow("key name box") << lumetra::control::keyNameBox << QStringLiteral("(&P)");
}

void TestKeyboardAccess::shiftF10OpensTheFocusedControlsMenu()
{
    QFETCH(QString, control);
    QFETCH(QString, entry);
    const auto fixture = readyFixture();
    QVERIFY(fixture);
    QWidget *widget = control == QStringLiteral("statusBar")
                          ? fixture->window().findChild<QStatusBar *>()
                          : fixture->window().findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget);
    const QStringList entries = menuOpenedBy(widget, QKeySequence(Qt::SHIFT | Qt::Key_F10));
    QVERIFY2(entries.join(u'|').contains(entry), qPrintable(entries.join(u'|')));
}

// Every key a window of the tool registers, as an action or a shortcut, is in the help, and
// the help says which version it is.
void TestKeyboardAccess::helpNamesEveryKeyAndTheVersion()
{
    const auto fixture = readyFixture();
    QVERIFY(fixture);
    // Every window open, so that each has made its keys.
    const QList<keyboard_walk::WindowRow> rows = lumetraWindows(*fixture);
    for (const keyboard_walk::WindowRow &row : rows.mid(1))
        QVERIFY2(row.open(), qPrintable(row.name));

    QList<QKeySequence> keys;
    for (const QAction *action : fixture->window().findChildren<QAction *>())
        keys += action->shortcuts();
    for (const QShortcut *shortcut : fixture->window().findChildren<QShortcut *>())
        keys += shortcut->keys();
    QVERIFY(keys.contains(QKeySequence(Qt::Key_F12)));
    QVERIFY(keys.contains(QKeySequence(Qt::Key_F1)));

    auto *help = fixture->window().findChild<desktop::HelpWindow *>();
    QVERIFY(help);
    const QString text = help->text();
    for (const QKeySequence &key : std::as_const(keys)) {
        const QString written = key.toString(QKeySequence::PortableText);
        QVERIFY2(text.contains(written),
                 qPrintable(written + QStringLiteral(" is not in the help")));
    }
    QVERIFY(text.contains(QStringLiteral("Shift+F10")));
    QVERIFY(text.contains(desktop::toolsVersion()));
    QCOMPARE(lumetra::helpContent().about.size(), 3);
}

void TestKeyboardAccess::libraryListHasItsName()
{
    const auto fixture = readyFixture();
    QVERIFY(fixture);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(fixture->list());
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("码库列表"));
}

QTEST_MAIN(TestKeyboardAccess)
#include "tst_keyboard_access.moc"

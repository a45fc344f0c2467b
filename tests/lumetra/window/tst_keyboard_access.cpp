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
#include <QStatusBar>
#include <QTest>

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
    // Closing the main window with these unsaved rows asks first; the user answers 不保存.
    fixture->dialogs().choices.push_back(1);
    return fixture;
}

keyboard_walk::StartedTool startLumetra()
{
    std::shared_ptr<LibraryWindowFixture> fixture = readyFixture();
    if (!fixture)
        return {};
    QList<keyboard_walk::WindowRow> windows = lumetraWindows(*fixture);
    return {fixture, windows};
}

} // namespace

class TestKeyboardAccess : public QObject
{
    Q_OBJECT

private slots:

    void helpSaysWhatTheToolDoesInThreeLines();
    void libraryListHasItsName();
    void searchFieldIsInTheTreeWhileOpen();
};

void TestKeyboardAccess::helpSaysWhatTheToolDoesInThreeLines()
{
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

// A reader finds the search field that Ctrl+F opens, with its name, also without the focus in it.
void TestKeyboardAccess::searchFieldIsInTheTreeWhileOpen()
{
    const auto fixture = readyFixture();
    QVERIFY(fixture);
    fixture->list()->setFocus();
    QTest::keySequence(fixture->list(), QKeySequence::Find);
    // By its object name, which stays when the field's class is renamed.
    auto *field = fixture->window().findChild<QLineEdit *>(QStringLiteral("librarySearchField"));
    QVERIFY(field);
    QTRY_VERIFY(field->isVisible());
    QCOMPARE(field->accessibleName(), QStringLiteral("查找按键"));
    QVERIFY(keyboard_walk::isInAccessibleTree(&fixture->window(), field->objectName()));
}

// The table's walk first, then the tool's own keys, in one program.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The program's own start-up: Shift+F10 comes with it.
    lumetra::setUpApplication(application);
    QAccessible::setActive(true);
    keyboard_walk::WindowTableTest windows(
        startLumetra,
        {
            {QStringLiteral("receive box"), lumetra::control::receiveBox,
             QStringLiteral("在码库中查找")},
            {QStringLiteral("library list"), lumetra::control::libraryList,
             QStringLiteral("与接收框比较")},
            {QStringLiteral("status bar"), lumetra::control::statusBar,
             QStringLiteral("通讯记录…")},
            // The boxes' standard edit menus: Qt's own texts, whose 粘贴 or Paste has P for its
            // key.
            {QStringLiteral("send box"), lumetra::control::sendBox, QStringLiteral("(&P)")},
            {QStringLiteral("key name box"), lumetra::control::keyNameBox, QStringLiteral("(&P)")},
        });
    TestKeyboardAccess keys;
    const int failed = QTest::qExec(&windows, argc, argv);
    return failed + QTest::qExec(&keys, argc, argv);
}
#include "tst_keyboard_access.moc"

// Every window of Cordanex from the keyboard and through a screen reader: each window in the
// table below is opened from the assistant as a user opens it, its accessibility tree walked,
// Tab and Shift+Tab taken round it and Esc pressed. A new window is one more row of
// cordanexWindows(). Enter in the input box, Shift+F10 on each control that has a menu, and
// F1's help against every key the windows register.

#include "desktop/help_window.h"
#include "keyboard_walk.h"
#include "window/application_setup.h"
#include "window/assistant_window.h"
#include "window/help_text.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <memory>

using cordanex::AssistantWindow;

namespace {

std::unique_ptr<AssistantWindow> shownAssistant()
{
    auto window = std::make_unique<AssistantWindow>();
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

QWidget *shown(QWidget *window)
{
    if (!window || !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

template<typename T = QWidget>
T *control(AssistantWindow &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

QWidget *pressed(AssistantWindow &window, const char *focusName, const QKeySequence &key,
                 const QString &name)
{
    QWidget *focus = control(window, focusName);
    focus->setFocus();
    QTest::keySequence(focus, key);
    return shown(window.findChild<QWidget *>(name));
}

QList<keyboard_walk::WindowRow> cordanexWindows(AssistantWindow &window)
{
    AssistantWindow *w = &window;
    return {
        {QStringLiteral("主窗口"), [w] { return shown(w); }},
        {QStringLiteral("解析命令"),
         [w] {
             control<QPlainTextEdit>(*w, "outputBox")
                 ->setPlainText(QStringLiteral("EE B3 00 03 00 41 42 FF FC FF FF"));
             return pressed(*w, "outputBox", QKeySequence(Qt::CTRL | Qt::Key_E),
                            QStringLiteral("explainDialog"));
         }},
        {QStringLiteral("批量生成"),
         [w] {
             return pressed(*w, "inputBox", QKeySequence(Qt::CTRL | Qt::Key_B),
                            QStringLiteral("batchWindow"));
         }},
        {QStringLiteral("帮助"),
         [w] {
             return pressed(*w, "inputBox", QKeySequence(Qt::Key_F1),
                            desktop::HelpWindow::objectNameValue);
         }},
    };
}

void addWindowRows()
{
    QTest::addColumn<int>("row");
    AssistantWindow names;
    const QList<keyboard_walk::WindowRow> rows = cordanexWindows(names);
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(qPrintable(rows[i].name)) << i;
}

// The texts of the menu that a key opens in widget, which is then closed: a menu run by exec()
// is read while it runs, one shown by popup() right after.
QStringList menuOpenedBy(QWidget *widget, const QKeySequence &key)
{
    QStringList entries;
    bool looked = false;
    QTimer::singleShot(0, widget, [&entries, &looked] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *action : menu->actions())
                entries.append(action->text());
            menu->close();
        }
        looked = true;
    });
    QTest::keySequence(widget, key);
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

    void enterInTheInputBoxClicksOk_data();
    void enterInTheInputBoxClicksOk();
    void separatorIsARuleInItsPlace();
    void listsAreLabelledForReaders_data();
    void listsAreLabelledForReaders();

    void shiftF10OpensTheFocusedControlsMenu_data();
    void shiftF10OpensTheFocusedControlsMenu();

    void helpNamesEveryKeyAndTheVersion();
};

void TestKeyboardAccess::initTestCase()
{
    // The program's own start-up: Shift+F10 comes with it.
    cordanex::setUpApplication(*qApp);
    QAccessible::setActive(true);
}

void TestKeyboardAccess::everyWindowIsReadableAndClosesOnEsc_data()
{
    addWindowRows();
}

void TestKeyboardAccess::everyWindowIsReadableAndClosesOnEsc()
{
    QFETCH(int, row);
    const auto assistant = shownAssistant();
    QVERIFY(assistant);
    const keyboard_walk::WindowRow window = cordanexWindows(*assistant)[row];
    QWidget *opened = window.open();
    QVERIFY2(opened, qPrintable(window.name + QStringLiteral(" did not open")));
    const QStringList faults = keyboard_walk::accessibilityFaults(opened, window.name);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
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
        const auto assistant = shownAssistant();
        QVERIFY(assistant);
        const keyboard_walk::WindowRow window = cordanexWindows(*assistant)[row];
        QWidget *opened = window.open();
        QVERIFY(opened);
        QVERIFY(!keyboard_walk::tabStops(opened).isEmpty());
        const QStringList faults = keyboard_walk::tabWalkFaults(opened, window.name, backwards);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
}

void TestKeyboardAccess::enterInTheInputBoxClicksOk_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("inInputBox");
    QTest::addColumn<bool>("writes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true << true;
    QTest::newRow("Space in the input box types")
        << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true << false;
    QTest::newRow("Enter on the 增加换行 box")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << false;
}

// Enter writes exactly what a click on 确定 writes, a payload refused included.
void TestKeyboardAccess::enterInTheInputBoxClicksOk()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, inInputBox);
    QFETCH(bool, writes);
    for (const QString &payload : {QStringLiteral("01 A0 FF"), QStringLiteral("0G")}) {
        const auto clicked = shownAssistant();
        const auto keyed = shownAssistant();
        QVERIFY(clicked && keyed);
        for (AssistantWindow *window : {clicked.get(), keyed.get()})
            control<QLineEdit>(*window, "inputBox")->setText(payload);
        QTest::mouseClick(control<QPushButton>(*clicked, "okButton"), Qt::LeftButton);

        QWidget *focus =
            inInputBox ? control(*keyed, "inputBox") : control(*keyed, "lineBreakCheck");
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key(key), modifiers);
        const QString written = control<QPlainTextEdit>(*keyed, "outputBox")->toPlainText();
        if (writes) {
            QVERIFY(!written.isEmpty());
            QCOMPARE(written, control<QPlainTextEdit>(*clicked, "outputBox")->toPlainText());
        } else {
            QCOMPARE(written, QString());
        }
    }
}

// A line in the place of the row of hyphens, with nothing for a reader to read.
void TestKeyboardAccess::separatorIsARuleInItsPlace()
{
    const auto assistant = shownAssistant();
    QVERIFY(assistant);
    auto *rule = control<QFrame>(*assistant, "separatorLine");
    QVERIFY(rule);
    QCOMPARE(rule->geometry(), QRect(-8, 72, 776, 8));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(rule);
    QVERIFY(node);
    QCOMPARE(node->text(QAccessible::Name), QString());
    QVERIFY(node->role() != QAccessible::StaticText);
    QVERIFY(!node->state().focusable);
}

void TestKeyboardAccess::listsAreLabelledForReaders_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("label");
    QTest::newRow("send port") << QStringLiteral("sendPortList") << QStringLiteral("发送端口：");
    QTest::newRow("baud") << QStringLiteral("baudList") << QStringLiteral("波特率：");
    QTest::newRow("format") << QStringLiteral("dataFormatList") << QStringLiteral("数据位设置：");
    QTest::newRow("RS485 device") << QStringLiteral("rs485DeviceList")
                                  << QStringLiteral("RS485设备：");
    QTest::newRow("device ID") << QStringLiteral("deviceIdList") << QStringLiteral("设备ID：");
}

// A reader says which list it is in, by the label beside it, besides the entry picked.
void TestKeyboardAccess::listsAreLabelledForReaders()
{
    QFETCH(QString, list);
    QFETCH(QString, label);
    const auto assistant = shownAssistant();
    QVERIFY(assistant);
    QAccessibleInterface *node =
        QAccessible::queryAccessibleInterface(assistant->findChild<QWidget *>(list));
    QVERIFY(node);
    QStringList labels;
    for (const auto &relation : node->relations(QAccessible::Label))
        labels += relation.first->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{label});
}

void TestKeyboardAccess::shiftF10OpensTheFocusedControlsMenu_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry"); // an entry the control's own menu holds
    QTest::newRow("output box") << QStringLiteral("outputBox") << QStringLiteral("解析命令");
    QTest::newRow("output box, 批量生成")
        << QStringLiteral("outputBox") << QStringLiteral("批量生成…");
    // Qt's standard edit menu, whose 粘贴 or Paste entry has P for its key.
    QTest::newRow("input box") << QStringLiteral("inputBox") << QStringLiteral("(&P)");
}

void TestKeyboardAccess::shiftF10OpensTheFocusedControlsMenu()
{
    QFETCH(QString, control);
    QFETCH(QString, entry);
    const auto assistant = shownAssistant();
    QVERIFY(assistant);
    auto *widget = assistant->findChild<QWidget *>(control);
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
    const auto assistant = shownAssistant();
    QVERIFY(assistant);
    const QList<keyboard_walk::WindowRow> rows = cordanexWindows(*assistant);
    for (const keyboard_walk::WindowRow &row : rows.mid(1))
        QVERIFY2(row.open(), qPrintable(row.name));

    QList<QKeySequence> keys;
    for (const QAction *action : assistant->findChildren<QAction *>())
        keys += action->shortcuts();
    for (const QShortcut *shortcut : assistant->findChildren<QShortcut *>())
        keys += shortcut->keys();
    QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_E)));
    QVERIFY(keys.contains(QKeySequence(Qt::Key_F1)));

    auto *help = assistant->findChild<desktop::HelpWindow *>();
    QVERIFY(help);
    const QString text = help->text();
    for (const QKeySequence &key : std::as_const(keys)) {
        const QString written = key.toString(QKeySequence::PortableText);
        QVERIFY2(text.contains(written),
                 qPrintable(written + QStringLiteral(" is not in the help")));
    }
    QVERIFY(text.contains(QStringLiteral("Shift+F10")));
    QVERIFY(text.contains(desktop::toolsVersion()));
    QCOMPARE(cordanex::helpContent().about.size(), 3);
}

QTEST_MAIN(TestKeyboardAccess)
#include "tst_keyboard_access.moc"

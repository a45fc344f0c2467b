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
#include <QTest>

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

keyboard_walk::StartedTool startCordanex()
{
    std::shared_ptr<AssistantWindow> assistant = shownAssistant();
    if (!assistant)
        return {};
    QList<keyboard_walk::WindowRow> windows = cordanexWindows(*assistant);
    return {assistant, windows};
}

} // namespace

class TestKeyboardAccess : public QObject
{
    Q_OBJECT

private slots:

    void enterInTheInputBoxClicksOk_data();
    void enterInTheInputBoxClicksOk();
    void separatorIsARuleInItsPlace();
    void listsAreLabelledForReaders_data();
    void listsAreLabelledForReaders();
    void helpSaysWhatTheToolDoesInThreeLines();
};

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

void TestKeyboardAccess::helpSaysWhatTheToolDoesInThreeLines()
{
    QCOMPARE(cordanex::helpContent().about.size(), 3);
}

// The table's walk first, then the tool's own keys, in one program.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The program's own start-up: Shift+F10 comes with it.
    cordanex::setUpApplication(application);
    QAccessible::setActive(true);
    keyboard_walk::WindowTableTest windows(
        startCordanex,
        {
            {QStringLiteral("output box"), QStringLiteral("outputBox"), QStringLiteral("解析命令")},
            {QStringLiteral("output box, 批量生成"), QStringLiteral("outputBox"),
             QStringLiteral("批量生成…")},
            // Qt's standard edit menu, whose 粘贴 or Paste has P for its key.
            {QStringLiteral("input box"), QStringLiteral("inputBox"), QStringLiteral("(&P)")},
        });
    TestKeyboardAccess keys;
    const int failed = QTest::qExec(&windows, argc, argv);
    return failed + QTest::qExec(&keys, argc, argv);
}
#include "tst_keyboard_access.moc"

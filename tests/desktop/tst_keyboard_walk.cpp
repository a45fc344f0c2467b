// Shift+F10 as the Menu key, the F1 help window, and the walk that every window of both tools is
// put through, against small windows built to break each of its rules.

#include "desktop/context_menu_key.h"
#include "desktop/help_window.h"
#include "keyboard_walk.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

namespace {

// Records the context-menu events it gets, and opens no menu.
class MenuProbe : public QWidget
{
public:
    using QWidget::QWidget;
    // One entry per context-menu event received, in order, so a test can check that exactly one
    // event came, with which reason and where.
    QList<QContextMenuEvent::Reason> reasons;
    QList<QPoint> positions;
    // The rectangle returned for ImCursorRectangle; its centre is (10, 11), and a test sets it
    // empty to see where the event goes without a caret.
    QRect caret{10, 4, 2, 16};

protected:
    // Not calling QWidget::contextMenuEvent leaves the event accepted, so it stops here and is not
    // passed on to a parent.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        reasons.append(event->reason());
        positions.append(event->pos());
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        // Only the cursor rectangle is answered here; every other query goes to QWidget.
        return query == Qt::ImCursorRectangle ? QVariant(caret) : QWidget::inputMethodQuery(query);
    }
};

// Closes popups one after another until none is active, so a menu left open by one test does not
// take the keys of the next; cleanup runs it after every test function.
void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

class TestKeyboardWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { closePopups(); }

    void shiftF10OpensTheFocusedControlsMenu_data();
    void shiftF10OpensTheFocusedControlsMenu();
    void shiftF10IsTheMenuKeysEvent_data();
    void shiftF10IsTheMenuKeysEvent();
    void shiftF10GoesToTheParentsMenu();

    void helpShowsTheVersionAndEveryKey();
    void helpOpensOnF1AndEscClosesIt();

    void walkFindsEachFault_data();
    void walkFindsEachFault();
    void escapeThatDoesNotCloseIsFound();
    void tabWalkFindsAControlLeftOutAndATrap();
};

// The tests below count one context-menu event per press, so a second install that acted again
// would show as a doubled event.
void TestKeyboardWalk::initTestCase()
{
    desktop::installContextMenuKey(*qApp);
    // A second start-up step installs nothing twice: one key, one menu.
    desktop::installContextMenuKey(*qApp);
}

void TestKeyboardWalk::shiftF10OpensTheFocusedControlsMenu_data()
{
    QTest::addColumn<bool>("plainTextEdit");
    QTest::newRow("line edit") << false;
    QTest::newRow("plain text edit") << true;
}

void TestKeyboardWalk::shiftF10OpensTheFocusedControlsMenu()
{
    QFETCH(bool, plainTextEdit);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Both kinds of text box build their own standard menu, one row each.
    QWidget *box = plainTextEdit ? static_cast<QWidget *>(new QPlainTextEdit(&window))
                                 : static_cast<QWidget *>(new QLineEdit(&window));
    layout->addWidget(box);
    window.show();
    // The window must be active before focus and keys are given, or the key press may not reach
    // the focused box.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    // QTRY_VERIFY retries for a while, since the menu may appear after keyClick returns; the
    // active popup must be a QMenu.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    // The box's own edit menu: Qt's standard entries, in Chinese or not.
    QVERIFY(!QApplication::activePopupWidget()->actions().isEmpty());
}

void TestKeyboardWalk::shiftF10IsTheMenuKeysEvent_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    // Only Shift with F10 opens, with or without the keypad flag; an added Ctrl or another
    // function key opens nothing.
    QTest::newRow("Shift+F10") << Qt::KeyboardModifiers(Qt::ShiftModifier) << int(Qt::Key_F10)
                               << true;
    QTest::newRow("Shift+F10 on the keypad")
        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier) << int(Qt::Key_F10)
        << true;
    QTest::newRow("F10 alone") << Qt::KeyboardModifiers() << int(Qt::Key_F10) << false;
    QTest::newRow("Ctrl+Shift+F10")
        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << int(Qt::Key_F10)
        << false;
    QTest::newRow("Shift+F9") << Qt::KeyboardModifiers(Qt::ShiftModifier) << int(Qt::Key_F9)
                              << false;
}

// Reason Keyboard, at the centre of the caret, as Qt places the Menu key's menu.
void TestKeyboardWalk::shiftF10IsTheMenuKeysEvent()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, key);
    QFETCH(bool, opens);
    MenuProbe probe;
    probe.setFocusPolicy(Qt::StrongFocus);
    probe.resize(200, 100);
    probe.show();
    QVERIFY(QTest::qWaitForWindowActive(&probe));
    probe.setFocus();
    // Qt::Key(key) turns the int column back into the key to press.
    QTest::keyClick(&probe, Qt::Key(key), modifiers);
    if (!opens) {
        // A key that must not open leaves reasons empty, and the part without a caret is skipped.
        QVERIFY(probe.reasons.isEmpty());
        return;
    }
    // Exactly one event, with reason Keyboard, at the caret's centre (10, 11).
    QCOMPARE(probe.reasons, QList<QContextMenuEvent::Reason>{QContextMenuEvent::Keyboard});
    QCOMPARE(probe.positions, QList<QPoint>{probe.caret.center()});

    // Without a caret, the middle of the control.
    probe.caret = QRect();
    // Pressed again with an empty caret, the newest position is the centre of the probe's own
    // rect, (99, 49) for its 200 by 100 size.
    QTest::keyClick(&probe, Qt::Key(key), modifiers);
    QCOMPARE(probe.positions.last(), probe.rect().center());
}

// A control with no menu of its own passes the event on, as the Menu key's is passed on.
void TestKeyboardWalk::shiftF10GoesToTheParentsMenu()
{
    // The parent is the probe and records what reaches it; the button has no menu of its own, so
    // Shift+F10 on it is expected to arrive here once, with reason Keyboard.
    MenuProbe parent;
    parent.resize(200, 100);
    auto *button = new QPushButton(QStringLiteral("按钮"), &parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowActive(&parent));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(parent.reasons, QList<QContextMenuEvent::Reason>{QContextMenuEvent::Keyboard});

    // A disabled control opens nothing, and the key goes nowhere else.
    parent.reasons.clear();
    auto *box = new QLineEdit(&parent);
    box->show();
    box->setFocus();
    box->setEnabled(false);
    // The key is sent to the parent while the box is disabled, and no popup may appear.
    QTest::keyClick(&parent, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestKeyboardWalk::helpShowsTheVersionAndEveryKey()
{
    desktop::HelpContent content;
    content.title = QStringLiteral("工具 帮助");
    content.heading = QStringLiteral("工具");
    // The about line holds an angle bracket and the key text an ampersand, characters that markup
    // would swallow or change.
    content.about = {QStringLiteral("第一行 <b>"), QStringLiteral("第二行")};
    content.keys = {{QStringLiteral("Ctrl+Q"), QStringLiteral("退出 & 关闭")}};
    content.menus = {QStringLiteral("列表：撤销")};
    // toolsVersion must be non-empty and start with a digit, since the text is then checked for
    // the heading, a space and that version.
    QVERIFY(!desktop::toolsVersion().isEmpty());
    QVERIFY(desktop::toolsVersion().front().isDigit());

    QWidget owner;
    desktop::HelpWindow window(content, &owner);
    const QString text = window.text();
    QVERIFY2(text.contains(QStringLiteral("工具 ") + desktop::toolsVersion()), qPrintable(text));
    // Texts are shown as written, not read as markup.
    for (const QString &part :
         {QStringLiteral("第一行 <b>"), QStringLiteral("第二行"), QStringLiteral("Ctrl+Q"),
          QStringLiteral("退出 & 关闭"), QStringLiteral("列表：撤销")})
        QVERIFY2(text.contains(part), qPrintable(part));
    QCOMPARE(window.windowTitle(), content.title);

    // The check that keeps a tool's help honest: a key the help does not name is caught.
    QCOMPARE(keyboard_walk::keysMissingFrom(
                 text, {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)}),
             QStringList{QStringLiteral("Ctrl+W")});
}

void TestKeyboardWalk::helpOpensOnF1AndEscClosesIt()
{
    QWidget owner;
    auto *box = new QLineEdit(&owner);
    desktop::HelpContent content;
    content.title = QStringLiteral("帮助");
    content.heading = QStringLiteral("工具");
    // installHelpKey binds F1 for owner; the help window is then looked for among owner's
    // children.
    desktop::installHelpKey(&owner, content);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    box->setFocus();
    // F1 is pressed in the focused child box, so it must work from inside the window and not only
    // on owner itself.
    QTest::keyClick(box, Qt::Key_F1);
    auto *help = owner.findChild<desktop::HelpWindow *>();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(help));
    // The text is read from where the focus starts, and it has a name of its own.
    auto *text = help->findChild<QTextBrowser *>(desktop::HelpWindow::textName);
    // The focus must come to the text browser named textName, so a reader starts in the help text.
    QTRY_COMPARE(QApplication::focusWidget(), text);
    // The help window must pass the same checks as any window of a table: no accessibility
    // findings, and an empty Esc finding, meaning Esc hid it.
    QVERIFY(keyboard_walk::accessibilityFaults(help, QStringLiteral("help")).isEmpty());
    QCOMPARE(keyboard_walk::escapeFault(help, QStringLiteral("help")), QString());

    // A second F1 shows the same window again.
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QTest::keyClick(box, Qt::Key_F1);
    QTRY_VERIFY(help->isVisible());
    // Still one HelpWindow among owner's children: the second F1 reuses the first window instead
    // of making another.
    QCOMPARE(owner.findChildren<desktop::HelpWindow *>().size(), 1);
}

void TestKeyboardWalk::walkFindsEachFault_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("namedBox");
    // faultsHold holds the object names the findings must start with, in the order the walk
    // reports them; the rule comes before the box in the layout.
    QTest::addColumn<QStringList>("faultsHold");

    QTest::newRow("all well") << QStringLiteral("发送端口：") << true << QStringList();
    QTest::newRow("box without a name")
        << QStringLiteral("发送端口：") << false << QStringList{QStringLiteral("box")};
    // 139 hyphens: one character repeated makes the label a rule, not a text.
    QTest::newRow("row of hyphens")
        << QString(139, u'-') << true << QStringList{QStringLiteral("rule")};
    // Two equal characters are already enough to count as repeated.
    QTest::newRow("two equal characters")
        << QStringLiteral("==") << true << QStringList{QStringLiteral("rule")};
    // A single character is not counted as a repeat.
    QTest::newRow("one character is a text") << QStringLiteral("-") << true << QStringList();
    QTest::newRow("two characters, not equal") << QStringLiteral("-=") << true << QStringList();
    // The expected rule finding shows that spaces around the stars do not keep the label from
    // counting as one character repeated.
    QTest::newRow("both") << QStringLiteral("  ***  ") << false
                          << QStringList{QStringLiteral("rule"), QStringLiteral("box")};
}

void TestKeyboardWalk::walkFindsEachFault()
{
    QFETCH(QString, label);
    QFETCH(bool, namedBox);
    QFETCH(QStringList, faultsHold);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *rule = new QLabel(label, &window);
    rule->setObjectName(QStringLiteral("rule"));
    auto *box = new QLineEdit(&window);
    box->setObjectName(QStringLiteral("box"));
    // Without the accessible name the empty line edit has neither a name nor a text, which is the
    // box finding.
    if (namedBox)
        box->setAccessibleName(QStringLiteral("数据内容"));
    // A hidden control is not in what a reader reads.
    auto *hidden = new QLineEdit(&window);
    // The hidden box has no object name and is not in the layout; a finding for it would change
    // the count and fail.
    hidden->hide();
    layout->addWidget(rule);
    layout->addWidget(box);
    window.show();
    // Only exposure is waited for, since this test sends no keys.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(keyboard_walk::isInAccessibleTree(&window, QStringLiteral("box")));
    QVERIFY(!keyboard_walk::isInAccessibleTree(&window, QStringLiteral("no such control")));
    const QStringList faults = keyboard_walk::accessibilityFaults(&window, QStringLiteral("窗口"));
    // The count must match first; then each finding must start with the window name, a colon, a
    // space and the expected object name.
    QCOMPARE(faults.size(), faultsHold.size());
    for (int i = 0; i < faults.size(); ++i) {
        QVERIFY2(faults[i].startsWith(QStringLiteral("窗口: ") + faultsHold[i]),
                 qPrintable(faults[i]));
    }
}

void TestKeyboardWalk::escapeThatDoesNotCloseIsFound()
{
    // A plain QWidget does not hide on Esc, so escapeFault must name the focused box, and the
    // window must still be visible afterwards.
    QWidget plain;
    auto *box = new QLineEdit(&plain);
    box->setObjectName(QStringLiteral("box"));
    plain.show();
    QVERIFY(QTest::qWaitForWindowActive(&plain));
    box->setFocus();
    const QString fault = keyboard_walk::escapeFault(&plain, QStringLiteral("窗口"));
    QVERIFY2(fault.startsWith(QStringLiteral("窗口: Esc in box")), qPrintable(fault));
    QVERIFY(plain.isVisible());

    // A QDialog rejects and hides itself on Esc, so its finding is empty.
    QDialog dialog;
    new QLineEdit(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(keyboard_walk::escapeFault(&dialog, QStringLiteral("对话框")), QString());
}

void TestKeyboardWalk::tabWalkFindsAControlLeftOutAndATrap()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    first->setObjectName(QStringLiteral("first"));
    auto *text = new QPlainTextEdit(&window);
    text->setObjectName(QStringLiteral("text"));
    // With setTabChangesFocus(true) Tab leaves the plain text edit instead of being typed into it,
    // so the three controls form a clean round both ways.
    text->setTabChangesFocus(true);
    auto *last = new QPushButton(QStringLiteral("确定"), &window);
    last->setObjectName(QStringLiteral("last"));
    for (QWidget *widget : {static_cast<QWidget *>(first), static_cast<QWidget *>(text),
                            static_cast<QWidget *>(last)})
        layout->addWidget(widget);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // All three are shown, enabled and in this window, so all three are tab stops.
    QCOMPARE(keyboard_walk::tabStops(&window).size(), 3);

    for (const bool backwards : {false, true}) {
        // Each direction starts from first, since the walk begins at the window's focus widget.
        first->setFocus();
        const QStringList faults =
            keyboard_walk::tabWalkFaults(&window, QStringLiteral("窗口"), backwards);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A text box that types a tab keeps the focus for good: neither Tab nor Shift+Tab leaves.
    text->setTabChangesFocus(false);
    // Tab from first reaches text, which then keeps the focus, so the walk must report that the
    // focus never came back to first and that last was never reached.
    first->setFocus();
    const QStringList faults = keyboard_walk::tabWalkFaults(&window, QStringLiteral("窗口"), false);
    QVERIFY(!faults.isEmpty());
    QVERIFY2(faults.first().contains(QStringLiteral("never came back")),
             qPrintable(faults.join('\n')));
    QVERIFY2(faults.join('\n').contains(QStringLiteral("never reached last")),
             qPrintable(faults.join('\n')));
}

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboard_walk.moc"

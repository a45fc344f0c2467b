/*
 * Drives the explain dialog through a real AssistantWindow with simulated keys, clicks and
 * clipboard pastes, then checks the dialog's labels, field table and buttons and what the form and
 * output box hold afterwards. init builds a fresh window before each test and cleanup destroys it,
 * so no form state or dialog carries over from one test to the next. Helpers find controls by
 * object name, paste at the end of the output box, open the dialog with Ctrl+E and edit its line
 * key by key. The dialog is looked up on each use, because it may not exist until the first
 * explanation. Output is read back as GBK bytes so it can be compared with byte-string
 * expectations.
 */
#include "builder/command_explainer.h"
#include "window/assistant_window.h"
#include "window/explain_dialog.h"

#include "support/builder_texts.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <memory>

using cordanex::AssistantWindow;

// The explain dialog driven through the assistant window: commands pasted into the output
// box, explained from the box's menu or Ctrl+E, applied to the form and written again by OK.
class TestExplainDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void explainApplyAndWriteAgain_data();
    void explainApplyAndWriteAgain();
    void menuEntryExplainsTheClickedLine();
    void selectionIsExplainedAlone();
    void pastedCommandWrittenAgainStaysALineOfItsOwn();
    void commandsRunTogetherAreNamed();
    void editedLineIsExplainedAgain_data();
    void editedLineIsExplainedAgain();
    void applyTakesTheLineAsEdited();
    void editsOfOneTurnAreExplainedOnce();
    void lineThatIsNoCommand_data();
    void lineThatIsNoCommand();
    void escapeClosesOnlyTheDialog();

private:
    // A missing name stops the whole run with qFatal, instead of letting a test go on with a null
    // pointer.
    template<typename Control>
    Control *control(const QString &name) const
    {
        auto *found = m_window->findChild<Control *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QPlainTextEdit *outputBox() const
    {
        return control<QPlainTextEdit>(QStringLiteral("outputBox"));
    }
    QComboBox *list(const char *name) const { return control<QComboBox>(QLatin1String(name)); }
    // Unlike control(), this returns null without failing, because the dialog may not have been
    // created yet; callers check it before use.
    QDialog *dialog() const
    {
        return m_window->findChild<QDialog *>(QStringLiteral("explainDialog"));
    }
    // The editor text is turned into GBK bytes, the same form as the expected byte strings.
    QByteArray outputText() const { return gbk::fromEditorText(outputBox()->toPlainText()); }

    void pasteIntoOutputBox(const QString &text);
    void explainInDialog(const QString &line);
    void editLine(const QString &keys);
    void pick(const char *listName, int position);
    void putFormInOtherState();
    void explainWithShortcut();

    // The window is owned here and reset in cleanup, which also destroys any dialog found below
    // it.
    std::unique_ptr<AssistantWindow> m_window;
};

void TestExplainDialog::init()
{
    m_window = std::make_unique<AssistantWindow>();
    m_window->show();
    // Key events are only delivered reliably once the window is active, so each test waits for
    // that first.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestExplainDialog::cleanup()
{
    m_window.reset();
}

// Pastes as the user does: the text on the clipboard, Ctrl+V at the end of the box.
void TestExplainDialog::pasteIntoOutputBox(const QString &text)
{
    QApplication::clipboard()->setText(text);
    QPlainTextEdit *box = outputBox();
    box->setFocus();
    // Focus changes pass through the window system, so the test waits until the box really has
    // focus before sending keys.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    // Ctrl+End puts the caret at the very end of the box, so the paste is appended after any text
    // already there.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The line pasted into the empty output box and explained with Ctrl+E.
void TestExplainDialog::explainInDialog(const QString &line)
{
    pasteIntoOutputBox(line);
    explainWithShortcut();
    // Checks that the dialog took the whole pasted line as its text, before any test goes on to
    // edit it.
    QCOMPARE(control<QLineEdit>(QStringLiteral("explainedLine"))->text(), line);
}

// Edits the dialog's line with the keyboard: "End", "Home", "Right 3", "Backspace 2",
// "Delete 22", "ShiftLeft 22" (select leftwards), "type <text>"; separated by commas.
void TestExplainDialog::editLine(const QString &keys)
{
    auto *line = control<QLineEdit>(QStringLiteral("explainedLine"));
    line->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), line);
    // Steps are split on ", ", so a "type" step must not itself contain a comma followed by a
    // space.
    for (const QString &step : keys.split(QStringLiteral(", "))) {
        const QString name = step.section(QLatin1Char(' '), 0, 0);
        // rest is everything after the first space, so "type 55 AA" keeps its inner spaces.
        const QString rest = step.section(QLatin1Char(' '), 1);
        if (name == QLatin1String("type")) {
            QTest::keyClicks(line, rest);
            continue;
        }
        // A step without a count is pressed once; "Backspace 2" presses Backspace twice.
        const int times = rest.isEmpty() ? 1 : rest.toInt();
        const struct
        {
            const char *name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keyTable[] = {{"End", Qt::Key_End, Qt::NoModifier},
                        {"Home", Qt::Key_Home, Qt::NoModifier},
                        {"Right", Qt::Key_Right, Qt::NoModifier},
                        {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
                        {"Delete", Qt::Key_Delete, Qt::NoModifier},
                        {"ShiftLeft", Qt::Key_Left, Qt::ShiftModifier}};
        const auto *entry = std::find_if(std::begin(keyTable), std::end(keyTable),
                                         [&name](const auto &k) { return name == k.name; });
        // An unknown step name fails the test and reports the step text.
        QVERIFY2(entry != std::end(keyTable), qPrintable(step));
        for (int i = 0; i < times; ++i)
            QTest::keyClick(line, entry->key, entry->modifiers);
    }
}

// Picks the entry at the position with the keyboard, which runs the list's rule.
void TestExplainDialog::pick(const char *listName, int position)
{
    QComboBox *combo = list(listName);
    combo->setFocus();
    // Moving with Down and Up keys, not setCurrentIndex, makes the change arrive as user input.
    // position must be a valid index, or a loop keeps pressing at the end of the list.
    while (combo->currentIndex() < position)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > position)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Every control of the form away from what the worked examples need.
void TestExplainDialog::putFormInOtherState()
{
    // Port index 8 is the state that explainApplyAndWriteAgain treats as the RS485 one, so
    // applying a command must move the form away from it again.
    pick("sendPortList", 8);
    pick("deviceIdList", 4);
    pick("rs485DeviceList", 1);
    QTest::mouseClick(control<QRadioButton>(QStringLiteral("asciiOption")), Qt::LeftButton);
    QTest::mouseClick(control<QCheckBox>(QStringLiteral("lineBreakCheck")), Qt::LeftButton);
    QTest::mouseClick(control<QCheckBox>(QStringLiteral("escapedFormCheck")), Qt::LeftButton);
    auto *input = control<QLineEdit>(QStringLiteral("inputBox"));
    QTest::mouseClick(input, Qt::LeftButton);
    // The click puts the caret in the input box, and the typed "zz" leaves text there that
    // applying a command must replace.
    QTest::keyClicks(input, QStringLiteral("zz"));
}

void TestExplainDialog::explainWithShortcut()
{
    QPlainTextEdit *box = outputBox();
    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
    // Waits for the dialog both to be created and to be shown, since it opens after the key event
    // is handled.
    QTRY_VERIFY(dialog() && dialog()->isVisible());
}

void TestExplainDialog::explainApplyAndWriteAgain_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("otherStateFirst");
    QTest::addColumn<QByteArray>("written"); // what OK appends, or writes alone when escaped

    struct Example
    {
        const char *name;
        const char *command;
        QByteArray written;
    };
    // Each example is run twice, from the start form and after putFormInOtherState, so applying
    // must set every control and not rely on defaults.
    const Example examples[] = {
        {"ascii AB", "EE B3 00 03 00 41 42 FF FC FF FF", "EE B3 00 03 00 41 42 FF FC FF FF\r\n"},
        {"ascii AB with the line break", "EE B3 00 03 00 41 42 0D 0A FF FC FF FF",
         "EE B3 00 03 00 41 42 0D 0A FF FC FF FF\r\n"},
        {"escaped COM3 115200 format 10",
         "\\xEE\\xB3\\x02\\x08\\x0A\\x01\\xA0\\xFF\\xFF\\xFC\\xFF\\xFF",
         "\\xEE\\xB3\\x02\\x08\\x0A\\x01\\xA0\\xFF\\xFF\\xFC\\xFF\\xFF\r\n"},
        {"escaped with the line break",
         "\\xEE\\xB3\\x00\\x03\\x00\\x41\\x42\\x0D\\x0A\\xFF\\xFC\\xFF\\xFF",
         "\\xEE\\xB3\\x00\\x03\\x00\\x41\\x42\\x0D\\x0A\\xFF\\xFC\\xFF\\xFF\r\n"},
        {"RS485 other device", "EE B3 08 06 00 55 AA FF FC FF FF",
         "EE B3 08 06 00 55 AA FF FC FF FF\r\n"},
        {"no data bytes", "EE B3 00 03 00 FF FC FF FF", "EE B3 00 03 00 FF FC FF FF\r\n"},
        {"VANTREL device 12, close relay 4", "EE B3 08 06 00 4C 1C 07 01 0C 83 23 FF FC FF FF",
         expected::relayListing("08 06 00", "0C")},
        {"VANTREL device 12, all off at once", "EE B3 08 06 00 4C 1C 07 02 0C FF 23 FF FC FF FF",
         expected::relayListing("08 06 00", "0C")},
    };
    for (const Example &example : examples) {
        for (const bool otherStateFirst : {false, true}) {
            // Row names read like "ascii AB, from the start form".
            QTest::addRow("%s, from %s", example.name,
                          otherStateFirst ? "another form" : "the start form")
                << QString::fromLatin1(example.command) << otherStateFirst << example.written;
        }
    }
}

void TestExplainDialog::explainApplyAndWriteAgain()
{
    QFETCH(QString, command);
    QFETCH(bool, otherStateFirst);
    QFETCH(QByteArray, written);

    if (otherStateFirst)
        putFormInOtherState();
    // The command on a line of its own between others; the caret goes back up onto it.
    pasteIntoOutputBox(QStringLiteral("会议室投影机\n") + command + QStringLiteral("\n"));
    QTest::keyClick(outputBox(), Qt::Key_Up);
    QCOMPARE(outputBox()->textCursor().block().text(), command);
    // The box's bytes are saved before explaining, so the check after OK can tell appended text
    // from replaced text.
    const QByteArray before = outputText();

    explainWithShortcut();
    QCOMPARE(control<QLineEdit>(QStringLiteral("explainedLine"))->text(), command);
    auto *table = control<QTableWidget>(QStringLiteral("fieldTable"));
    QVERIFY(table->isVisible());
    // The table must hold at least 7 rows and begin with the head EE B3 and end with the tail FF
    // FC FF FF.
    QVERIFY(table->rowCount() >= 7);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("EE B3"));
    QCOMPARE(table->item(table->rowCount() - 1, 0)->text(), QStringLiteral("FF FC FF FF"));

    auto *apply = control<QPushButton>(QStringLiteral("applyButton"));
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    // Applying closes the dialog; the test waits for that before reading the form.
    QTRY_VERIFY(!dialog()->isVisible());

    // The form is in a state the user could have reached by picking.
    const bool rs485 = list("sendPortList")->currentIndex() == 8;
    const bool vantrel = rs485 && list("rs485DeviceList")->currentIndex() == 0;
    QCOMPARE(list("baudList")->isEnabled(), !rs485);
    QCOMPARE(list("dataFormatList")->isEnabled(), !rs485);
    QCOMPARE(list("rs485DeviceList")->isEnabled(), rs485);
    QCOMPARE(list("deviceIdList")->isEnabled(), vantrel);
    QCOMPARE(control<QLineEdit>(QStringLiteral("inputBox"))->isEnabled(), !vantrel);
    // Lists that are turned off must still sit at fixed positions: baud 6 and data format 0 on the
    // RS485 port, and both RS485 lists at 0 on any other port.
    if (rs485) {
        QCOMPARE(list("baudList")->currentIndex(), 6);
        QCOMPARE(list("dataFormatList")->currentIndex(), 0);
    } else {
        QCOMPARE(list("rs485DeviceList")->currentIndex(), 0);
        QCOMPARE(list("deviceIdList")->currentIndex(), 0);
    }

    QTest::mouseClick(control<QPushButton>(QStringLiteral("okButton")), Qt::LeftButton);
    // For a line that starts with a backslash, OK leaves only `written` in the box; for any other
    // line it adds `written` after the text saved in `before`.
    if (command.startsWith(QLatin1Char('\\')))
        QCOMPARE(outputText(), written);
    else
        QCOMPARE(outputText(), before + written);
}

void TestExplainDialog::menuEntryExplainsTheClickedLine()
{
    const QString command = QStringLiteral("EE B3 08 06 00 4C 1C 07 02 0C 00 23 FF FC FF FF");
    // After the paste the caret sits on the second line, the heading, while the right click below
    // lands on the first line.
    pasteIntoOutputBox(command + QStringLiteral("\n开启VANTREL的1-8路继电器命令："));
    // The caret stays on the last line; the right click is on the first.
    QPlainTextEdit *box = outputBox();
    QTextCursor first(box->document()->firstBlock());
    // The point is moved 20 pixels right of the caret rectangle on the first line, so it falls on
    // the text and not the left margin.
    const QPoint onFirstLine = box->cursorRect(first).center() + QPoint(20, 0);

    QStringList entries;
    // The zero-time timer fires inside the menu's own event loop, while sendEvent is still
    // waiting; it records every entry and picks the explain entry with Return, or closes the menu
    // so the test cannot hang.
    QTimer::singleShot(0, this, [&entries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *explain = nullptr;
        for (QAction *action : menu->actions()) {
            entries += action->text();
            if (action->objectName() == QLatin1String("explainCommandMenuEntry"))
                explain = action;
        }
        if (explain) {
            menu->setActiveAction(explain);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    // sendEvent is synchronous, so the entries list is filled by the time it returns.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onFirstLine,
                                 box->viewport()->mapToGlobal(onFirstLine));
    QApplication::sendEvent(box->viewport(), &rightClick);

    // The box's own entries come first, the new one last.
    QVERIFY2(entries.size() > 2, qPrintable(entries.join(',')));
    QVERIFY(entries.last().startsWith(QStringLiteral("解析命令")));
    QTRY_VERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(control<QLineEdit>(QStringLiteral("explainedLine"))->text(), command);
    QCOMPARE(control<QLabel>(QStringLiteral("summaryLabel"))->text(),
             QStringLiteral("VANTREL继电器命令：12号设备，1-8路继电器时序开启"));
    // Block 1 is the heading line: explaining from the menu used the clicked line without moving
    // the caret there.
    QCOMPARE(box->textCursor().blockNumber(), 1); // the caret did not move
}

void TestExplainDialog::selectionIsExplainedAlone()
{
    const QString note = QStringLiteral("投影机开机：");
    const QString command =
        QStringLiteral("\\xEE\\xB3\\x00\\x03\\x00\\x41\\x42\\xFF\\xFC\\xFF\\xFF");
    // The note and the command share one line with no break between them.
    pasteIntoOutputBox(note + command);
    // Shift+Home from the end, then Right past the note, selects the command alone.
    QPlainTextEdit *box = outputBox();
    QTextCursor selection = box->textCursor();
    selection.movePosition(QTextCursor::End);
    selection.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    box->setTextCursor(selection);
    // End without Shift drops the selection made above, so the Shift+Left presses that follow
    // start a new selection at the end of the line.
    QTest::keyClick(box, Qt::Key_End);
    // One Shift+Left per character selects exactly the command and leaves the note out.
    for (int i = 0; i < command.size(); ++i)
        QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(box->textCursor().selectedText(), command);

    explainWithShortcut();
    QCOMPARE(control<QLabel>(QStringLiteral("summaryLabel"))->text(),
             QStringLiteral("发送命令：从COM1发送2字节数据（中控命令格式）"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("applyButton")), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("okButton")), Qt::LeftButton);
    // After OK the box holds only the command and a CR LF; the note is gone, as for other lines
    // starting with a backslash.
    QCOMPARE(outputText(), command.toLatin1() + "\r\n");
}

// The worked flow with a pasted command that has no line break after it: 确定 writes the
// command again on a line of its own, and that line explains as one command.
void TestExplainDialog::pastedCommandWrittenAgainStaysALineOfItsOwn()
{
    const QByteArray command = "EE B3 00 03 00 41 42 FF FC FF FF";
    pasteIntoOutputBox(QString::fromLatin1(command));
    explainWithShortcut();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("applyButton")), Qt::LeftButton);
    QTRY_VERIFY(!dialog()->isVisible());
    QTest::mouseClick(control<QPushButton>(QStringLiteral("okButton")), Qt::LeftButton);
    // OK first ends the pasted line with a CR LF, so the new command starts a line of its own
    // instead of running on from the old one.
    QCOMPARE(outputText(), command + "\r\n" + command + "\r\n");

    // Up moves the caret onto a written command line; explaining it must find a single command.
    QTest::keyClick(outputBox(), Qt::Key_Up);
    explainWithShortcut();
    QCOMPARE(control<QLabel>(QStringLiteral("summaryLabel"))->text(),
             QStringLiteral("发送命令：从COM1发送2字节数据"));
}

// A line of two commands, as 确定 used to write after such a paste, says so, shows each part
// under a heading and cannot be applied.
void TestExplainDialog::commandsRunTogetherAreNamed()
{
    // The two copies run together with no break, 22 bytes in all, so the dialog must report two
    // parts.
    pasteIntoOutputBox(
        QStringLiteral("EE B3 00 03 00 41 42 FF FC FF FFEE B3 00 03 00 41 42 FF FC FF FF"));
    explainWithShortcut();
    QCOMPARE(control<QLabel>(QStringLiteral("summaryLabel"))->text(),
             QStringLiteral("这一行有2段命令连在一起，主机收到的会是一条错误的命令；"
                            "每条命令应单独占一行。"));
    auto *table = control<QTableWidget>(QStringLiteral("fieldTable"));
    QStringList headings;
    // Rows whose second column is bold are the headings of each part; each is recorded with its
    // third column.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 1)->font().bold())
            headings += table->item(row, 1)->text() + '|' + table->item(row, 2)->text();
    }
    QCOMPARE(headings,
             (QStringList{QStringLiteral("第1段（第1-11字节）|发送命令：从COM1发送2字节数据"),
                          QStringLiteral("第2段（第12-22字节）|发送命令：从COM1发送2字节数据")}));
    QVERIFY(control<QLabel>(QStringLiteral("notesLabel"))
                ->text()
                .startsWith(QStringLiteral("第1段的命令尾FF FC FF FF之后没有换行，第12字节起紧接着"
                                           "第2段。")));
    // A line holding more than one command cannot be applied to the form.
    QVERIFY(!control<QPushButton>(QStringLiteral("applyButton"))->isEnabled());
}

void TestExplainDialog::editedLineIsExplainedAgain_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("applicable");

    const QString ab = QStringLiteral("EE B3 00 03 00 41 42 FF FC FF FF");
    // Each copy of ab is 32 characters, so selecting 32 leftwards from the end and deleting
    // removes exactly the second command.
    QTest::newRow("the second of two commands taken out")
        << ab + ab << QStringLiteral("End, ShiftLeft 32, Delete")
        << QStringLiteral("发送命令：从COM1发送2字节数据") << true;
    // Backspace 2 removes the last "FF" and leaves a trailing space, so the line ends after ten
    // bytes, and the summary names the last four.
    QTest::newRow("a tail cut short")
        << ab << QStringLiteral("End, Backspace 2")
        << QStringLiteral("缺少命令尾：发送命令应以FF FC FF FF结尾，这一行结束在第10字节，"
                          "最后是42 FF FC FF。")
        << false;
    // Typing ff in lower case restores the tail, so hex digits are accepted in either case.
    QTest::newRow("a tail cut short and typed again")
        << ab << QStringLiteral("End, Backspace 2, type ff")
        << QStringLiteral("发送命令：从COM1发送2字节数据") << true;
    // Right 6 skips "EE B3 ", so the third byte 00 is replaced with 02 and the summary changes
    // from COM1 to COM3.
    QTest::newRow("another port typed over the code")
        << ab << QStringLiteral("Home, Right 6, Delete 2, type 02")
        << QStringLiteral("发送命令：从COM3发送2字节数据") << true;
    // The x at the first position makes the line fail at character 1 before any byte is read.
    QTest::newRow("a heading typed in front")
        << ab << QStringLiteral("Home, type x")
        << QStringLiteral("第1个字符“x”不是十六进制数字，命令只能由0-9、A-F组成。") << false;
}

// Every edit of the dialog's line explains it again: the message, the table and whether the
// form can be applied follow the line as it now reads.
void TestExplainDialog::editedLineIsExplainedAgain()
{
    QFETCH(QString, line);
    QFETCH(QString, keys);
    QFETCH(QString, summary);
    QFETCH(bool, applicable);

    explainInDialog(line);
    editLine(keys);
    // The summary is awaited with QTRY_COMPARE, because the explanation after an edit arrives
    // later and not during the keystroke.
    QTRY_COMPARE(control<QLabel>(QStringLiteral("summaryLabel"))->text(), summary);
    QCOMPARE(control<QTableWidget>(QStringLiteral("fieldTable"))->isVisible(), applicable);
    QCOMPARE(control<QPushButton>(QStringLiteral("applyButton"))->isEnabled(), applicable);
    // The edit field must keep its accessible name whatever the line reads.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(control<QLineEdit>(QStringLiteral("explainedLine")))
            ->text(QAccessible::Name),
        QStringLiteral("要解析的命令"));
}

// 套用到表单 right after an edit, before the event loop has turned, applies the edited line.
void TestExplainDialog::applyTakesTheLineAsEdited()
{
    const QString ab = QStringLiteral("EE B3 00 03 00 41 42 FF FC FF FF");
    pasteIntoOutputBox(ab + QStringLiteral("\n"));
    QTest::keyClick(outputBox(), Qt::Key_Up);
    explainWithShortcut();
    // The steps change the third byte to 07 and then replace the last 17 characters, "41 42 FF FC
    // FF FF", so the line becomes EE B3 07 03 00 55 AA FF FC FF FF.
    editLine(QStringLiteral("Home, Right 6, Delete 2, type 07, End, ShiftLeft 17, type 55 AA FF FC "
                            "FF FF"));
    // Apply is clicked with no wait after the keys, so it must read the field's current text and
    // not the last explanation shown.
    QTest::mouseClick(control<QPushButton>(QStringLiteral("applyButton")), Qt::LeftButton);
    QTRY_VERIFY(!dialog()->isVisible());
    QCOMPARE(list("sendPortList")->currentText(), QStringLiteral("COM8"));
    QCOMPARE(control<QLineEdit>(QStringLiteral("inputBox"))->text(), QStringLiteral("55 AA"));

    QTest::mouseClick(control<QPushButton>(QStringLiteral("okButton")), Qt::LeftButton);
    // The first line is the pasted command, left as it was; OK adds the edited command after it.
    QCOMPARE(outputText(), (ab + "\r\nEE B3 07 03 00 55 AA FF FC FF FF\r\n").toLatin1());
}

// Several edits in one turn of the event loop, a paste of thousands of commands among them,
// give one explanation; a long run is explained in its first parts.
void TestExplainDialog::editsOfOneTurnAreExplainedOnce()
{
    explainInDialog(QStringLiteral("EE B3 00 03 00 41 42 FF FC FF FF"));
    auto *explainDialog = qobject_cast<cordanex::ExplainDialog *>(dialog());
    QVERIFY(explainDialog);
    QSignalSpy explained(explainDialog, &cordanex::ExplainDialog::explanationShown);
    auto *line = control<QLineEdit>(QStringLiteral("explainedLine"));
    // Each copy is 32 characters, so the pasted line is 160000 characters long.
    const QString many = QStringLiteral("EE B3 00 03 00 41 42 FF FC FF FF").repeated(5000);
    QApplication::clipboard()->setText(many);
    line->setFocus();
    // Ctrl+A then Backspace clears the field, so the paste replaces the line instead of adding to
    // it.
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keySequence(line, QKeySequence::Paste);
    // The typed "EE B3" starts a 5001st part after the 5000 whole commands.
    QTest::keyClicks(line, QStringLiteral("EE B3"));
    // No explanation has been shown yet, because all these edits happened without the event loop
    // running.
    QCOMPARE(explained.count(), 0);

    // Once the loop runs, the explanation is shown exactly once for all four edits.
    QTRY_COMPARE(explained.count(), 1);
    QCOMPARE(line->text(), many + QStringLiteral("EE B3"));
    QVERIFY(control<QLabel>(QStringLiteral("summaryLabel"))
                ->text()
                .startsWith(QStringLiteral("这一行有5001段命令连在一起")));
    // However many parts the line holds, the table is capped at maxExplainedParts * 8 rows.
    QCOMPARE(control<QTableWidget>(QStringLiteral("fieldTable"))->rowCount(),
             cordanex::maxExplainedParts * 8);
    // Running the loop again shows that no second explanation was left queued.
    QCoreApplication::processEvents();
    QCOMPARE(explained.count(), 1);
}

void TestExplainDialog::lineThatIsNoCommand_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("tableShown");

    // A heading line from the relay listing fails at its first character.
    QTest::newRow("a heading of the relay listing")
        << QStringLiteral("开启VANTREL的1-8路继电器命令：")
        << QStringLiteral("第1个字符“开”不是十六进制数字，命令只能由0-9、A-F组成。") << false;
    QTest::newRow("a command without its tail")
        << QStringLiteral("EE B3 00 03 00 41 42")
        << QStringLiteral(
               "缺少命令尾：发送命令应以FF FC FF FF结尾，这一行结束在第7字节，最后是03 00 41 42。")
        << false;
    // An IR channel code gets a summary and a table, but like every row here it cannot be applied.
    QTest::newRow("an IR channel code")
        << QStringLiteral("\\xE5\\x26\\x00") << QStringLiteral("红外通道码：从IR3发送2字节红外数据")
        << true;
}

void TestExplainDialog::lineThatIsNoCommand()
{
    QFETCH(QString, line);
    QFETCH(QString, summary);
    QFETCH(bool, tableShown);

    pasteIntoOutputBox(line);
    const QByteArray before = outputText();
    explainWithShortcut();
    QCOMPARE(control<QLabel>(QStringLiteral("summaryLabel"))->text(), summary);
    QCOMPARE(control<QTableWidget>(QStringLiteral("fieldTable"))->isVisible(), tableShown);
    QVERIFY(!control<QPushButton>(QStringLiteral("applyButton"))->isEnabled());

    // Closing must leave both the output box and the form as they were before explaining.
    QTest::mouseClick(control<QPushButton>(QStringLiteral("closeButton")), Qt::LeftButton);
    QTRY_VERIFY(!dialog()->isVisible());
    QCOMPARE(outputText(), before);
    QCOMPARE(list("sendPortList")->currentIndex(), 0);
}

void TestExplainDialog::escapeClosesOnlyTheDialog()
{
    pasteIntoOutputBox(QStringLiteral("EE B3 00 03 00 41 42 FF FC FF FF"));
    explainWithShortcut();
    // The dialog must be the active window, or the Escape key would not reach it.
    QTRY_VERIFY(dialog()->isActiveWindow());
    QTest::keyClick(dialog(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog()->isVisible());
    // The main window stays visible: Escape closes only the dialog.
    QVERIFY(m_window->isVisible());
}

// A full application object is created, as these tests show widgets, use the clipboard and send
// input events.
QTEST_MAIN(TestExplainDialog)

#include "tst_explain_dialog.moc"

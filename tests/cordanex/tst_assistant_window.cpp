/*
 * Drives the assistant window with the mouse, keyboard, input-method and clipboard events a user
 * would make, then checks the lists, which controls are enabled, and the exact GBK bytes in the
 * output box. Each test function, and each data row, gets a new window from init that cleanup
 * destroys, so no text, undo history or picks carry over. Sessions are written as short action
 * strings that perform parses and replays in order. Expected texts are typed out in the rows or
 * taken from the support headers. Every loop over actions stops at the first failed check, so
 * later actions never run on a broken state.
 */
#include "window/application_setup.h"
#include "window/assistant_window.h"
#include "window/olive_look.h"

#include "support/builder_texts.h"
#include "support/context_menu.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>

using cordanex::AssistantWindow;

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class TestAssistantWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void listEntriesAndCodes_data();
    void listEntriesAndCodes();
    void formStates_data();
    void formStates();
    void userSessions_data();
    void userSessions();
    void outputEndScrolledIntoView();
    void undoAndRedoOfAClick_data();
    void undoAndRedoOfAClick();
    void undoAndRedoFromTheBoxMenu();
    void escapeCloses_data();
    void escapeCloses();
    void boxesHaveAccessibleNames();
    void qtTextsSpeakChinese();

private:
    // Uses qFatal rather than QVERIFY because callers use the returned pointer straight away. A
    // misspelt object name stops the run here instead of dereferencing null.
    template<typename Control>
    Control *control(const QString &name) const
    {
        auto *found = m_window->findChild<Control *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QComboBox *list(const QString &name) const { return control<QComboBox>(name); }
    // The session rows compare raw bytes, so the box's plain text is turned into GBK bytes before
    // any comparison.
    QByteArray outputText() const
    {
        return gbk::fromEditorText(
            control<QPlainTextEdit>(QStringLiteral("outputBox"))->toPlainText());
    }
    static void typeText(QWidget *widget, const QString &text);
    void pick(const QString &listName, const QString &entry);
    void perform(const QString &action);
    void performAll(const QStringList &actions);

    // Owned here and reset in cleanup, so every row starts from the window's own start state.
    std::unique_ptr<AssistantWindow> m_window;
};

void TestAssistantWindow::init()
{
    m_window = std::make_unique<AssistantWindow>();
    m_window->show();
    // Key clicks and the focus check in startState need the window to be active, not merely shown.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestAssistantWindow::cleanup()
{
    // Destroying the window here is what keeps one row's output box and undo stack out of the next
    // row.
    m_window.reset();
}

// Picks an entry as the user does on the keyboard: with the list focused, Down or Up moves
// the selection one entry per key. "#n" names the entry at position n.
void TestAssistantWindow::pick(const QString &listName, const QString &entry)
{
    QComboBox *combo = list(listName);
    // A disabled list would ignore the keys below. Failing here names the list instead of
    // reporting a wrong index later.
    QVERIFY2(combo->isEnabled(), qPrintable(listName));
    // "#10" gives index 10. A text that is not in the list gives -1 from findText, which the next
    // check rejects.
    const int target =
        entry.startsWith(QLatin1Char('#')) ? entry.mid(1).toInt() : combo->findText(entry);
    QVERIFY2(target >= 0, qPrintable(entry));
    combo->setFocus();
    // One key per step means the list passes through every entry between, as it does for the user.
    // For example, COM1 (0) to RS485 (8) passes COM2 to COM8, so any reaction to those picks also
    // happens.
    while (combo->currentIndex() < target)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > target)
        QTest::keyClick(combo, Qt::Key_Up);
    // Catches a list whose keys did not move the selection, which would otherwise make the loops
    // above end early or never.
    QCOMPARE(combo->currentIndex(), target);
}

// Latin-1 text is typed key by key; Chinese text arrives as an input method commits it.
void TestAssistantWindow::typeText(QWidget *widget, const QString &text)
{
    // Any code unit at or above 0x100 sends the whole text as one commit. For example,
    // "A\U0001F600B" is committed in one piece, A and B included, because the emoji's surrogates
    // are above 0x100.
    const bool latin1 =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    if (latin1) {
        QTest::keyClicks(widget, text);
        return;
    }
    // A commit string with no preedit text: the widget receives finished text, as from a Chinese
    // input method.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

// One user action of a session: "pick <list> <entry>", "click <control>", "type <text>"
// (replaces the input box's text), "paste <text>" (replaces it through the clipboard; ⏎ stands
// for a line break), "note <text>" (typed at the end of the output box, then Enter), "jot
// <text>" (typed at its end, no Enter), "keys <sequence>" (pressed in the output box).
void TestAssistantWindow::perform(const QString &action)
{
    // The verb is the first word. The rest keeps everything after the first space, spaces
    // included. So "jot AB  " types "AB" plus two spaces, and "note " types nothing and then
    // presses Enter.
    const QString verb = action.section(QLatin1Char(' '), 0, 0);
    const QString rest = action.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("pick")) {
        // Splits the rest again: the first word is the list's object name, and everything after it
        // is the entry text or "#n".
        pick(rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1));
    } else if (verb == QLatin1String("click")) {
        auto *widget = control<QWidget>(rest);
        // Clicking a disabled control would silently do nothing, so the row would test less than
        // it says.
        QVERIFY2(widget->isEnabled(), qPrintable(rest));
        QTest::mouseClick(widget, Qt::LeftButton);
    } else if (verb == QLatin1String("type")) {
        auto *input = control<QLineEdit>(QStringLiteral("inputBox"));
        // The click gives the box focus. Ctrl+A then Delete clears its old text, so "type" always
        // replaces rather than appends.
        QTest::mouseClick(input, Qt::LeftButton);
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Delete);
        typeText(input, rest);
    } else if (verb == QLatin1String("paste")) {
        auto *input = control<QLineEdit>(QStringLiteral("inputBox"));
        QTest::mouseClick(input, Qt::LeftButton);
        // The selection made here is what the paste replaces.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        // A row can carry a multi-line clipboard this way. The rows below then check what the
        // single-line box keeps of it.
        QGuiApplication::clipboard()->setText(QString(rest).replace(u'⏎', u'\n'));
        QTest::keySequence(input, QKeySequence::Paste);
    } else if (verb == QLatin1String("note") || verb == QLatin1String("jot")) {
        auto *output = control<QPlainTextEdit>(QStringLiteral("outputBox"));
        // The mouse click goes to the viewport because that is the widget that receives mouse
        // events in a QPlainTextEdit. Ctrl+End then puts the cursor after all existing text, so
        // the note is appended.
        QTest::mouseClick(output->viewport(), Qt::LeftButton);
        QTest::keyClick(output, Qt::Key_End, Qt::ControlModifier);
        typeText(output, rest);
        if (verb == QLatin1String("note"))
            QTest::keyClick(output, Qt::Key_Return);
    } else if (verb == QLatin1String("keys")) {
        auto *output = control<QPlainTextEdit>(QStringLiteral("outputBox"));
        // Focus only, with no click, so the cursor and the undo history are left as the earlier
        // actions left them.
        output->setFocus();
        // QKeySequence parses the portable text form, e.g. "Ctrl+Shift+Z" or "Shift+Return".
        QTest::keySequence(output, QKeySequence(rest));
    } else {
        // Catches a misspelt verb in a data row, which would otherwise be skipped without notice.
        QFAIL(qPrintable(QStringLiteral("unknown action: ") + action));
    }
}

void TestAssistantWindow::performAll(const QStringList &actions)
{
    // A QVERIFY inside perform returns only from perform. The check below is what stops the
    // remaining actions.
    for (const QString &action : actions) {
        perform(action);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestAssistantWindow::startState()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Cordanex_V2.4"));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_window->windowIcon().availableSizes(), QList<QSize>{QSize(128, 128)});
    QCOMPARE(cordanex::applicationIconImage().depth(), 32);
    // The outer frame is built from pos(), which for a top-level window is the frame's corner, and
    // the window's fixed outer size. The two-pixel tolerance allows for halving an odd difference
    // between the frame and the available area.
    const QRect outer(m_window->pos(), AssistantWindow::outerSize);
    QVERIFY((outer.center() - m_window->screen()->availableGeometry().center()).manhattanLength() <=
            2);

    struct ListState
    {
        const char *name;
        const char *entry;
        bool enabled;
    };
    // The format list is checked by index ("#0") so its long Chinese entry text is not repeated
    // here. The RS485 device and device ID lists start disabled.
    for (const ListState &expected :
         {ListState{"sendPortList", "COM1", true}, ListState{"baudList", "9600", true},
          ListState{"dataFormatList", "#0", true}, ListState{"rs485DeviceList", "VANTREL", false},
          ListState{"deviceIdList", "01", false}}) {
        QComboBox *combo = list(QLatin1String(expected.name));
        if (expected.entry[0] == '#')
            QCOMPARE(combo->currentIndex(), 0);
        else
            QCOMPARE(combo->currentText(), QLatin1String(expected.entry));
        QCOMPARE(combo->isEnabled(), expected.enabled);
        // Not editable: the user can only choose listed entries, never type a value of their own.
        QVERIFY(!combo->isEditable());
    }

    QVERIFY(control<QRadioButton>(QStringLiteral("hexOption"))->isChecked());
    QVERIFY(!control<QRadioButton>(QStringLiteral("asciiOption"))->isChecked());
    QVERIFY(!control<QCheckBox>(QStringLiteral("lineBreakCheck"))->isChecked());
    QVERIFY(!control<QCheckBox>(QStringLiteral("escapedFormCheck"))->isChecked());
    auto *input = control<QLineEdit>(QStringLiteral("inputBox"));
    QVERIFY(input->text().isEmpty());
    QVERIFY(input->isEnabled());
    QVERIFY(outputText().isEmpty());
    QVERIFY(!control<QPlainTextEdit>(QStringLiteral("outputBox"))->isReadOnly());
    // Waits because the focus may arrive only after the window's events have been processed.
    QTRY_COMPARE(QApplication::focusWidget(), input);

    // The two options are one group: picking ASCII clears HEX.
    QTest::mouseClick(control<QRadioButton>(QStringLiteral("asciiOption")), Qt::LeftButton);
    // Only the ASCII option is clicked, so the HEX option losing its check proves the two are
    // exclusive.
    QVERIFY(!control<QRadioButton>(QStringLiteral("hexOption"))->isChecked());
}

void TestAssistantWindow::listEntriesAndCodes_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QStringList>("entries");
    // Item data runs upward from this code. The device ID list starts at 1, so "01" is 1 and "0F"
    // is 15. The other lists start at 0, so RS485 is 8 and 38400 is 6, the "08 06 00" of the RS485
    // commands.
    QTest::addColumn<int>("firstCode");

    QTest::newRow("send port") << QStringLiteral("sendPortList")
                               << QStringList{"COM1", "COM2", "COM3", "COM4", "COM5",
                                              "COM6", "COM7", "COM8", "RS485"}
                               << 0;
    QTest::newRow("baud") << QStringLiteral("baudList")
                          << QStringList{"1200",  "2400",  "4800",  "9600",  "14400",
                                         "19200", "38400", "57600", "115200"}
                          << 0;
    QTest::newRow("data format") << QStringLiteral("dataFormatList")
                                 << QStringList{QStringLiteral("字长8位,1位停止位,无奇偶校验"),
                                                QStringLiteral("字长8位,2位停止位,无奇偶校验"),
                                                QStringLiteral("字长8位,2位停止位,奇校验"),
                                                QStringLiteral("字长7位,2位停止位,奇校验"),
                                                QStringLiteral("字长6位,2位停止位,奇校验"),
                                                QStringLiteral("字长5位,2位停止位,奇校验"),
                                                QStringLiteral("字长8位,2位停止位,偶校验"),
                                                QStringLiteral("字长7位,2位停止位,偶校验"),
                                                QStringLiteral("字长6位,2位停止位,偶校验"),
                                                QStringLiteral("字长5位,2位停止位,偶校验"),
                                                QStringLiteral("字长8位,1位停止位,偶校验"),
                                                QStringLiteral("字长7位,1位停止位,偶校验"),
                                                QStringLiteral("字长6位,1位停止位,偶校验"),
                                                QStringLiteral("字长5位,1位停止位,偶校验"),
                                                QStringLiteral("字长8位,2位停止位,标志1校验"),
                                                QStringLiteral("字长7位,2位停止位,标志1校验"),
                                                QStringLiteral("字长6位,2位停止位,标志1校验"),
                                                QStringLiteral("字长5位,2位停止位,标志1校验"),
                                                QStringLiteral("字长8位,2位停止位,空白0校验"),
                                                QStringLiteral("字长7位,2位停止位,空白0校验"),
                                                QStringLiteral("字长6位,2位停止位,空白0校验"),
                                                QStringLiteral("字长5位,2位停止位,空白0校验")}
                                 << 0;
    QTest::newRow("RS485 device") << QStringLiteral("rs485DeviceList")
                                  << QStringList{QStringLiteral("VANTREL"),
                                                 QStringLiteral("其它设备")}
                                  << 0;
    QTest::newRow("device ID") << QStringLiteral("deviceIdList")
                               << QStringList{"01", "02", "03", "04", "05", "06", "07", "08",
                                              "09", "0A", "0B", "0C", "0D", "0E", "0F"}
                               << 1;
}

void TestAssistantWindow::listEntriesAndCodes()
{
    QFETCH(QString, listName);
    QFETCH(QStringList, entries);
    QFETCH(int, firstCode);

    QComboBox *combo = list(listName);
    QCOMPARE(combo->count(), entries.size());
    for (int i = 0; i < combo->count(); ++i) {
        QCOMPARE(combo->itemText(i), entries.at(i));
        // Checks each entry's text and its code at once, so an entry inserted or dropped shifts
        // every later code and fails.
        QCOMPARE(combo->itemData(i).toInt(), firstCode + i);
    }
}

void TestAssistantWindow::formStates_data()
{
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("deviceId");
    // Enabled controls, as letters: b baud, f format, r RS485 device, d device ID, i input.
    QTest::addColumn<QString>("enabled");

    // 115200 and format 10 are picked first. Choosing RS485 must put the baud back to 38400 and
    // the format to index 0. Only the device and ID lists stay enabled, and the input box is
    // disabled.
    QTest::newRow("RS485 forces 38400 and the first format")
        << QStringList{"baudList 115200", "dataFormatList #10", "sendPortList RS485"} << "38400"
        << 0 << "VANTREL"
        << "01"
        << "rd";
    // Leaving RS485 re-enables baud, format and input but does not bring back 115200 or format 10.
    QTest::newRow("COM2 after RS485 keeps 38400 and the first format")
        << QStringList{"baudList 115200", "dataFormatList #10", "sendPortList RS485",
                       "sendPortList COM2"}
        << "38400" << 0 << "VANTREL"
        << "01"
        << "bfi";
    QTest::newRow("COM port keeps the baud and format picked")
        << QStringList{"baudList 1200", "dataFormatList #21", "sendPortList COM8"} << "1200" << 21
        << "VANTREL"
        << "01"
        << "bfi";
    QTest::newRow("other device takes a payload")
        << QStringList{"sendPortList RS485", "rs485DeviceList 其它设备"} << "38400" << 0
        << "其它设备"
        << "01"
        << "ri";
    QTest::newRow("device ID 0C kept while other device")
        << QStringList{"sendPortList RS485", "deviceIdList 0C", "rs485DeviceList 其它设备"}
        << "38400" << 0 << "其它设备"
        << "0C"
        << "ri";
    QTest::newRow("device ID 0C survives other device and back")
        << QStringList{"sendPortList RS485", "deviceIdList 0C", "rs485DeviceList 其它设备",
                       "rs485DeviceList VANTREL"}
        << "38400" << 0 << "VANTREL"
        << "0C"
        << "rd";
    // A trip through a COM port resets both the device to VANTREL and the ID to 01.
    QTest::newRow("COM port and RS485 again reset device and ID")
        << QStringList{"sendPortList RS485", "deviceIdList 0C", "rs485DeviceList 其它设备",
                       "sendPortList COM1", "sendPortList RS485"}
        << "38400" << 0 << "VANTREL"
        << "01"
        << "rd";
    QTest::newRow("COM port while other device resets the device")
        << QStringList{"sendPortList RS485", "deviceIdList 0F", "rs485DeviceList 其它设备",
                       "sendPortList COM4"}
        << "38400" << 0 << "VANTREL"
        << "01"
        << "bfi";
}

void TestAssistantWindow::formStates()
{
    QFETCH(QStringList, picks);
    QFETCH(QString, baud);
    QFETCH(int, format);
    QFETCH(QString, device);
    QFETCH(QString, deviceId);
    QFETCH(QString, enabled);

    // The same stop-at-first-failure loop as performAll, for rows made only of picks.
    for (const QString &entry : picks) {
        pick(entry.section(QLatin1Char(' '), 0, 0), entry.section(QLatin1Char(' '), 1));
        if (QTest::currentTestFailed())
            return;
    }

    QCOMPARE(list(QStringLiteral("baudList"))->currentText(), baud);
    QCOMPARE(list(QStringLiteral("dataFormatList"))->currentIndex(), format);
    QCOMPARE(list(QStringLiteral("rs485DeviceList"))->currentText(), device);
    QCOMPARE(list(QStringLiteral("deviceIdList"))->currentText(), deviceId);

    // The letters are appended in the fixed order b f r d i, so every expected string must keep
    // that order.
    QString actual;
    actual += list(QStringLiteral("baudList"))->isEnabled() ? "b" : "";
    actual += list(QStringLiteral("dataFormatList"))->isEnabled() ? "f" : "";
    actual += list(QStringLiteral("rs485DeviceList"))->isEnabled() ? "r" : "";
    actual += list(QStringLiteral("deviceIdList"))->isEnabled() ? "d" : "";
    actual += control<QLineEdit>(QStringLiteral("inputBox"))->isEnabled() ? "i" : "";
    QCOMPARE(actual, enabled);
    // The port list is the one control that no row disables.
    QVERIFY(list(QStringLiteral("sendPortList"))->isEnabled());
}

void TestAssistantWindow::userSessions_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QByteArray>("output");

    // The start state gives "00 03 00": COM1 is code 0, 9600 is code 3, and the first format is 0.
    // ASCII "AB" adds 41 42.
    const QByteArray ab = "EE B3 00 03 00 41 42 FF FC FF FF\r\n";

    // The second click, with the line break box checked, adds 0D 0A after the payload. The first
    // command stays above it.
    QTest::newRow("ascii AB, then again with a line break")
        << QStringList{"click asciiOption", "type AB", "click okButton", "click lineBreakCheck",
                       "click okButton"}
        << ab + "EE B3 00 03 00 41 42 0D 0A FF FC FF FF\r\n";
    // COM3, 115200 and format 10 give 02 08 0A. Two plain commands are written first, yet only the
    // escaped one remains, so the escaped click replaces the whole box.
    QTest::newRow("escaped COM3 115200 format 10 leaves one command")
        << QStringList{"pick sendPortList COM3", "pick baudList 115200", "pick dataFormatList #10",
                       "type 01 A0 FF",          "click okButton",       "click okButton",
                       "click escapedFormCheck", "click okButton"}
        << QByteArray("\\xEE\\xB3\\x02\\x08\\x0A\\x01\\xA0\\xFF\\xFF\\xFC\\xFF\\xFF\r\n");
    QTest::newRow("RS485 other device sends the payload typed before")
        << QStringList{"type 55 AA", "pick sendPortList RS485", "pick rs485DeviceList 其它设备",
                       "click okButton"}
        << QByteArray("EE B3 08 06 00 55 AA FF FC FF FF\r\n");
    // VANTREL ignores the invalid payload, the line break and the escaped form. The listing comes
    // out plain, for device ID 0C.
    QTest::newRow("VANTREL device 0C lists its relays whatever the payload")
        << QStringList{"type zz",
                       "pick sendPortList RS485",
                       "pick deviceIdList 0C",
                       "click lineBreakCheck",
                       "click escapedFormCheck",
                       "click okButton"}
        << expected::relayListing("08 06 00", "0C");
    QTest::newRow("empty input appends the first message")
        << QStringList{"click okButton"} << expected::emptyPayloadMessage();
    QTest::newRow("two clicks append two commands")
        << QStringList{"type 01", "click okButton", "click okButton"}
        << QByteArray("EE B3 00 03 00 01 FF FC FF FF\r\n").repeated(2);
    // The message for "ABg" is gone afterwards: the escaped command replaces it along with
    // everything else in the box.
    QTest::newRow("escaped command after an invalid payload")
        << QStringList{"type ABg", "click okButton", "type 0102", "click escapedFormCheck",
                       "click okButton"}
        << QByteArray("\\xEE\\xB3\\x00\\x03\\x00\\x01\\x02\\xFF\\xFC\\xFF\\xFF\r\n");
    // With ASCII picked, 中 is sent as its two GBK bytes rather than refused.
    QTest::newRow("chinese ascii payload as gbk bytes")
        << QStringList{"click asciiOption", "type 中", "click okButton"}
        << QByteArray("EE B3 00 03 00 D6 D0 FF FC FF FF\r\n");
    // What the box shows is what is sent: no hidden line, no character turned into '?'.
    QTest::newRow("pasted lines keep only the first")
        << QStringList{"paste 01⏎02", "click okButton"}
        << QByteArray("EE B3 00 03 00 01 FF FC FF FF\r\n");
    QTest::newRow("pasted ascii lines send no hidden line break")
        << QStringList{"click asciiOption", "paste AB⏎CD", "click okButton"} << ab;
    QTest::newRow("no-break space pasted between hex digits is dropped")
        << QStringList{"paste 01\u00A002", "click okButton"}
        << QByteArray("EE B3 00 03 00 01 02 FF FC FF FF\r\n");
    QTest::newRow("an emoji in an ascii payload is dropped as typed")
        << QStringList{"click asciiOption", "type A\U0001F600B", "click okButton"} << ab;
    QTest::newRow("an emoji in a note is dropped as typed")
        << QStringList{"note 备注\U0001F600", "type 01", "click okButton"}
        << gbk::fromUnicode(QStringLiteral("备注\r\n")) + "EE B3 00 03 00 01 FF FC FF FF\r\n";
    QTest::newRow("user's own note stays above the command")
        << QStringList{"note 备注：会议室", "type 01", "click okButton"}
        << gbk::fromUnicode(QStringLiteral("备注：会议室\r\n")) +
               "EE B3 00 03 00 01 FF FC FF FF\r\n";

    // A command never runs into the line before it: a box that does not end in a line break
    // gets one first. Shift+Enter's line break counts as one; spaces do not.
    const QByteArray command01 = "EE B3 00 03 00 01 FF FC FF FF\r\n";
    QTest::newRow("a line without its break gets one before the command")
        << QStringList{"jot 备注", "type 01", "click okButton"}
        << gbk::fromUnicode(QStringLiteral("备注\r\n")) + command01;
    // The jotted text looks like a command, but it still gets its own break and is not merged with
    // the new one.
    QTest::newRow("a pasted command without its break stays a line of its own")
        << QStringList{"jot EE B3 00 03 00 41 42 FF FC FF FF", "type 01", "click okButton"}
        << ab + command01;
    QTest::newRow("a line ending in spaces gets a break")
        << QStringList{"jot AB  ", "type 01", "click okButton"} << "AB  \r\n" + command01;
    QTest::newRow("a line ended by Shift+Enter gets no second break")
        << QStringList{"jot AB", "keys Shift+Return", "type 01", "click okButton"}
        << "AB\r\n" + command01;
    QTest::newRow("a box of one line break gets no second one")
        << QStringList{"note ", "type 01", "click okButton"} << "\r\n" + command01;
    QTest::newRow("a message after a line without its break")
        << QStringList{"jot AB", "click okButton"} << "AB\r\n" + expected::emptyPayloadMessage();
    QTest::newRow("a relay listing after a line without its break")
        << QStringList{"jot AB", "pick sendPortList RS485", "click okButton"}
        << "AB\r\n" + expected::relayListing("08 06 00", "01");
    // The missing break is not added here, since the escaped command replaces "AB" altogether.
    QTest::newRow("an escaped command after a line without its break replaces it")
        << QStringList{"jot AB", "type 01", "click escapedFormCheck", "click okButton"}
        << QByteArray("\\xEE\\xB3\\x00\\x03\\x00\\x01\\xFF\\xFC\\xFF\\xFF\r\n");
}

void TestAssistantWindow::userSessions()
{
    QFETCH(QStringList, actions);
    QFETCH(QByteArray, output);

    for (const QString &action : actions) {
        perform(action);
        if (QTest::currentTestFailed())
            return;
    }
    // One byte comparison of the whole box checks both the order and the line breaks of everything
    // the session wrote.
    QCOMPARE(outputText(), output);
}

void TestAssistantWindow::outputEndScrolledIntoView()
{
    perform(QStringLiteral("type 01 02 03"));
    auto *ok = control<QPushButton>(QStringLiteral("okButton"));
    // Sixty commands are enough lines to overflow the box, so there is something to scroll.
    for (int click = 0; click < 60; ++click)
        QTest::mouseClick(ok, Qt::LeftButton);

    QScrollBar *bar = control<QPlainTextEdit>(QStringLiteral("outputBox"))->verticalScrollBar();
    // Without this, the check below could pass as 0 == 0 on a box that never scrolled.
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    QCOMPARE(outputText(), QByteArray("EE B3 00 03 00 01 02 03 FF FC FF FF\r\n").repeated(60));
}

void TestAssistantWindow::undoAndRedoOfAClick_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("keys");       // pressed one after the other in the output box
    QTest::addColumn<QByteArrayList>("outputs"); // the box after each of them

    const QByteArray command01 = "EE B3 00 03 00 01 FF FC FF FF\r\n";
    const QByteArray escaped01 = "\\xEE\\xB3\\x00\\x03\\x00\\x01\\xFF\\xFC\\xFF\\xFF\r\n";
    const QByteArray note = gbk::fromUnicode(QStringLiteral("备注"));

    // Each click is one undo step. Two Ctrl+Z clear both commands, and Ctrl+Shift+Z and Ctrl+Y
    // both redo one step each.
    QTest::newRow("appended commands, one click at a time")
        << QStringList{"type 01", "click okButton", "click okButton"}
        << QStringList{"Ctrl+Z", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y"}
        << QByteArrayList{command01, QByteArray(), command01, command01 + command01};
    // The escaped click replaced command01 plus the jotted note. Undo must restore exactly that
    // text, unbroken note included.
    QTest::newRow("the text a 中控命令 click replaced comes back")
        << QStringList{"type 01", "click okButton", "jot 备注", "click escapedFormCheck",
                       "click okButton"}
        << QStringList{"Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Z", "Ctrl+Y"}
        << QByteArrayList{command01 + note, escaped01, command01 + note, escaped01};
    QTest::newRow("a message that replaced the box with 中控命令")
        << QStringList{"type 01", "click okButton", "click escapedFormCheck", "type zz",
                       "click okButton"}
        << QStringList{"Ctrl+Z", "Ctrl+Y"} << QByteArrayList{command01, expected::notHexMessage()};
    // A single Ctrl+Z removes both the command and the break inserted before it, leaving the note
    // as it was typed.
    QTest::newRow("the break put before a command goes with it")
        << QStringList{"jot 备注", "type 01", "click okButton"}
        << QStringList{"Ctrl+Z", "Ctrl+Shift+Z"} << QByteArrayList{note, note + "\r\n" + command01};
    // The 16 relay lines and 4 sequence lines of a listing are one undo step, not one per line.
    QTest::newRow("a relay listing as a whole")
        << QStringList{"pick sendPortList RS485", "click okButton", "click okButton"}
        << QStringList{"Ctrl+Z", "Ctrl+Y"}
        << QByteArrayList{expected::relayListing("08 06 00", "01"),
                          expected::relayListing("08 06 00", "01").repeated(2)};
}

void TestAssistantWindow::undoAndRedoOfAClick()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, keys);
    QFETCH(QByteArrayList, outputs);

    performAll(actions);
    if (QTest::currentTestFailed())
        return;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        perform(QStringLiteral("keys ") + keys.at(i));
        // The failure message shows the key and the box's text in Unicode, since the raw GBK bytes
        // are unreadable in a log.
        QVERIFY2(outputText() == outputs.at(i),
                 qPrintable(keys.at(i) + ": " + gbk::toUnicode(outputText())));
    }
}

// Undo and redo of the box's right-click menu (撤销, 重做) take back and redo a click as the
// keys do.
void TestAssistantWindow::undoAndRedoFromTheBoxMenu()
{
    perform(QStringLiteral("type 01"));
    perform(QStringLiteral("click okButton"));
    perform(QStringLiteral("click escapedFormCheck"));
    perform(QStringLiteral("type 02"));
    perform(QStringLiteral("click okButton"));
    const QByteArray escaped02 = "\\xEE\\xB3\\x00\\x03\\x00\\x02\\xFF\\xFC\\xFF\\xFF\r\n";
    // The box now holds only the escaped command, because it replaced the plain one. Undo must
    // bring the plain one back.
    QCOMPARE(outputText(), escaped02);

    auto *output = control<QPlainTextEdit>(QStringLiteral("outputBox"));
    // Right-clicks the middle of the viewport and picks the entry by object name, so the test does
    // not depend on the entries' translated texts.
    const auto chooseFromMenu = [output](const char *entryName) {
        return menus::chooseFromContextMenu(output->viewport(), output->viewport()->rect().center(),
                                            QLatin1String(entryName))
            .chosen;
    };

    // An empty result means the entry was missing or disabled and the menu was closed without a
    // choice.
    QVERIFY(!chooseFromMenu("edit-undo").isEmpty());
    QCOMPARE(outputText(), QByteArray("EE B3 00 03 00 01 FF FC FF FF\r\n"));
    QVERIFY(!chooseFromMenu("edit-redo").isEmpty());
    QCOMPARE(outputText(), escaped02);
}

void TestAssistantWindow::escapeCloses_data()
{
    QTest::addColumn<QString>("focusName");

    QTest::newRow("from the input box") << QStringLiteral("inputBox");
    QTest::newRow("from the output box") << QStringLiteral("outputBox");
    QTest::newRow("from a list") << QStringLiteral("baudList");
    QTest::newRow("from the OK button") << QStringLiteral("okButton");
}

void TestAssistantWindow::escapeCloses()
{
    QFETCH(QString, focusName);

    // Both boxes hold text, so Escape has to close the window even with unsaved content.
    perform(QStringLiteral("type 0x12"));
    perform(QStringLiteral("note some text"));
    auto *focus = control<QWidget>(focusName);
    focus->setFocus();
    // Waits until the chosen control really has focus, so Escape is delivered from that control.
    QTRY_COMPARE(QApplication::focusWidget(), focus);

    QTest::keyClick(focus, Qt::Key_Escape);
    // Hidden is what counts as closed here. The window object itself lives on until cleanup.
    QVERIFY(!m_window->isVisible());
}

void TestAssistantWindow::boxesHaveAccessibleNames()
{
    const auto name = [this](const char *control) {
        // Reads the name that screen readers are given for the control, which can differ from any
        // label shown on screen.
        return QAccessible::queryAccessibleInterface(this->control<QWidget>(QLatin1String(control)))
            ->text(QAccessible::Name);
    };
    QCOMPARE(name("inputBox"), QStringLiteral("数据内容"));
    QCOMPARE(name("outputBox"), QStringLiteral("命令输出"));
}

// Qt draws the output box's edit menu and any message box; with the program's set-up they read
// Chinese like the rest of the window.
void TestAssistantWindow::qtTextsSpeakChinese()
{
    // Applies the program's own set-up to the running application before the Qt-drawn texts are
    // created.
    cordanex::setUpApplication(*qApp);
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

    // createStandardContextMenu hands the new menu to the caller, so the unique_ptr deletes it.
    const std::unique_ptr<QMenu> menu(
        control<QPlainTextEdit>(QStringLiteral("outputBox"))->createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    // Joining all entries and searching the joined text finds 全选 even when its entry also carries
    // an accelerator or a shortcut.
    QVERIFY2(texts.join(u'|').contains(QStringLiteral("全选")), qPrintable(texts.join(u'|')));
}

// Creates the QApplication the widgets need and runs every test slot of the class.
QTEST_MAIN(TestAssistantWindow)

#include "tst_assistant_window.moc"

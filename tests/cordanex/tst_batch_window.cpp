#include "window/assistant_window.h"
#include "window/batch_window.h"

#include "gbk/gbk_text.h"

#include "support/builder_forms.h"
#include "support/builder_texts.h"
#include "support/context_menu.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using cordanex::AssistantWindow;
using cordanex::BatchWindow;
using cordanex::CommandForm;
using cordanex::PayloadMode;

Q_DECLARE_METATYPE(cordanex::CommandForm)

namespace {

// Answers the window's questions as a test says, and remembers them.
class ScriptedDialogs : public cordanex::BatchDialogs
{
public:
    std::optional<QString> chooseCsvFile(QWidget *, const QString &suggestedPath) override
    {
        suggestions += suggestedPath;
        return chosenPath;
    }
    bool confirm(QWidget *, const QString &question) override
    {
        questions += question;
        return answer;
    }
    void warn(QWidget *, const QString &message) override { warnings += message; }

    std::optional<QString> chosenPath;
    bool answer = true;
    QStringList suggestions;
    QStringList questions;
    QStringList warnings;
};

using forms::escaped;
using forms::made;
using forms::onRs485;
using forms::withLineBreak;

const QString badHex = expected::shown(expected::notHexMessage());
const QString relayRefusal = expected::batchRelayRefusal();
const QString com1Words = expected::com1BatchWords();

} // namespace

// The window 批量生成 driven through the assistant: opened with Ctrl+B or from the output box's
// menu, rows pasted as a spreadsheet puts them on the clipboard, built with the assistant's
// form, copied and saved.
class TestBatchWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensAndClosesFromTheKeyboard_data();
    void opensAndClosesFromTheKeyboard();
    void keyboardAloneReachesEveryControl();
    void buildsEveryRow_data();
    void buildsEveryRow();
    void copyAllTakesTheCurrentForm();
    void savesAGbkCsvFile_data();
    void savesAGbkCsvFile();
    void editingARowForgetsItsCommand();
    void tableKeysCopyClearAndRemove();

private:
    template<typename Control>
    Control *control(QObject *parent, const QString &name) const
    {
        auto *found = parent->findChild<Control *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    BatchWindow *batchWindow() const { return m_window->findChild<BatchWindow *>(); }
    QTableWidget *table() const
    {
        return control<QTableWidget>(batchWindow(), QStringLiteral("batchTable"));
    }
    QPushButton *button(const char *name) const
    {
        return control<QPushButton>(batchWindow(), QLatin1String(name));
    }
    QString status() const
    {
        return control<QLabel>(batchWindow(), QStringLiteral("batchStatus"))->text();
    }
    void openWithShortcut();
    void pasteIntoTable(int row, int column, const QString &text);
    void typeIntoCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;
    QStringList commandColumn() const;

    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AssistantWindow> m_window;
};

void TestBatchWindow::init()
{
    m_dialogs = std::make_shared<ScriptedDialogs>();
    m_window = std::make_unique<AssistantWindow>(m_dialogs);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestBatchWindow::cleanup()
{
    m_window.reset();
}

// Ctrl+B in the assistant's input box.
void TestBatchWindow::openWithShortcut()
{
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
    auto *input = control<QLineEdit>(m_window.get(), QStringLiteral("inputBox"));
    input->setFocus();
    QTest::keyClick(input, Qt::Key_B, Qt::ControlModifier);
    QTRY_VERIFY(batchWindow() && batchWindow()->isActiveWindow());
}

// Pastes as the user does: the text on the clipboard, the cell made current, Ctrl+V.
void TestBatchWindow::pasteIntoTable(int row, int column, const QString &text)
{
    QApplication::clipboard()->setText(text);
    table()->setFocus();
    table()->setCurrentCell(row, column);
    QTest::keySequence(table(), QKeySequence::Paste);
}

// Types into a cell as the user does: the first key opens the cell's editor, the rest go to
// it, Enter puts the text into the cell once the event loop turns.
void TestBatchWindow::typeIntoCell(int row, int column, const QString &text)
{
    table()->setFocus();
    table()->setCurrentCell(row, column);
    QTest::keyClicks(table(), text.left(1));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(cell(row, column), text);
}

QString TestBatchWindow::cell(int row, int column) const
{
    const QTableWidgetItem *item = table()->item(row, column);
    return item ? item->text() : QString();
}

// The command column as the user sees it, and hears it: a marked cell (red, with an icon, read
// out as 数据有误：…) reads "!" and its message.
QStringList TestBatchWindow::commandColumn() const
{
    QAccessibleTableInterface *cells =
        QAccessible::queryAccessibleInterface(table())->tableInterface();
    QStringList column;
    for (int row = 0; row < table()->rowCount(); ++row) {
        const QString text = cell(row, BatchWindow::CommandColumn);
        const QTableWidgetItem *item = table()->item(row, BatchWindow::CommandColumn);
        const bool marked = item && !item->icon().isNull();
        const QString heard =
            cells->cellAt(row, BatchWindow::CommandColumn)->text(QAccessible::Name);
        if (marked) {
            if (item->foreground().color() != QColor(0xC0, 0x00, 0x00) ||
                heard != QStringLiteral("数据有误：") + text)
                return {QStringLiteral("row %1 marked without red or its spoken mark").arg(row)};
            column += QLatin1Char('!') + text;
        } else {
            if (heard != text)
                return {QStringLiteral("row %1 reads out as %2").arg(row).arg(heard)};
            column += text;
        }
    }
    return column;
}

void TestBatchWindow::opensAndClosesFromTheKeyboard_data()
{
    QTest::addColumn<bool>("fromMenu");

    QTest::newRow("Ctrl+B") << false;
    QTest::newRow("the output box's menu") << true;
}

// Ctrl+B or 批量生成… of the output box's menu opens the window; Esc closes it, also from the
// table, and leaves the assistant open.
void TestBatchWindow::opensAndClosesFromTheKeyboard()
{
    QFETCH(bool, fromMenu);

    if (fromMenu) {
        auto *output = control<QPlainTextEdit>(m_window.get(), QStringLiteral("outputBox"));
        const menus::Choice choice =
            menus::chooseFromContextMenu(output->viewport(), output->viewport()->rect().center(),
                                         QStringLiteral("batchCommandAction"));
        QCOMPARE(choice.chosen, QStringLiteral("批量生成…"));
        // 解析命令 stays the menu's last entry.
        QVERIFY(choice.entries.last().startsWith(QStringLiteral("解析命令")));
        QTRY_VERIFY(batchWindow() && batchWindow()->isActiveWindow());
    } else {
        openWithShortcut();
    }
    QCOMPARE(batchWindow()->windowTitle(), QStringLiteral("批量生成"));
    QTRY_COMPARE(QApplication::focusWidget(), table());

    QTest::keyClick(table(), Qt::Key_Escape);
    QTRY_VERIFY(!batchWindow()->isVisible());
    QVERIFY(m_window->isVisible());

    // Esc while a cell is being edited cancels the edit first.
    openWithShortcut();
    table()->setFocus();
    table()->setCurrentCell(0, 0);
    QTest::keyClick(table(), Qt::Key_A);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor != table());
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(batchWindow()->isVisible());
    QTest::keyClick(table(), Qt::Key_Escape);
    QTRY_VERIFY(!batchWindow()->isVisible());
}

// Tab goes from the table to the three buttons and back; each button has a mnemonic, and the
// table and the status line carry names for a screen reader.
void TestBatchWindow::keyboardAloneReachesEveryControl()
{
    openWithShortcut();
    QTRY_COMPARE(QApplication::focusWidget(), table());
    QList<QWidget *> visited;
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited += QApplication::focusWidget();
    }
    QCOMPARE(visited, (QList<QWidget *>{button("generateButton"), button("copyAllButton"),
                                        button("saveBatchButton"), table()}));
    QCOMPARE(button("generateButton")->text(), QStringLiteral("生成(&G)"));
    QCOMPARE(button("copyAllButton")->text(), QStringLiteral("复制全部(&C)"));
    QCOMPARE(button("saveBatchButton")->text(), QStringLiteral("保存(&S)"));

    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QCOMPARE(name(table()), QStringLiteral("批量生成表格"));
    QCOMPARE(name(control<QLabel>(batchWindow(), QStringLiteral("batchStatus"))),
             QStringLiteral("生成结果"));

    // Alt+G builds from wherever the focus is; the button shows its press a moment first.
    pasteIntoTable(0, 0, QStringLiteral("a\t01"));
    QTest::keyClick(table(), Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(cell(0, BatchWindow::CommandColumn),
                 QStringLiteral("EE B3 00 03 00 01 FF FC FF FF"));
}

void TestBatchWindow::buildsEveryRow_data()
{
    QTest::addColumn<CommandForm>("form");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("commands"); // every row of the table, the empty last one too
    QTest::addColumn<QString>("summary");

    QTest::newRow("HEX: good, bad and empty rows, chinese names")
        << made(0, 3, 0, PayloadMode::Hex)
        << QStringLiteral("电源开\t01 02\r\n电源关\t0a\r\n\t\r\n音量+\t03\r\n")
        << QStringList{"EE B3 00 03 00 01 02 FF FC FF FF", "!" + badHex, "",
                       "EE B3 00 03 00 03 FF FC FF FF", ""}
        << QStringLiteral("按%1生成了2条命令。1行的数据有误，见“命令”列。").arg(com1Words);
    QTest::newRow("HEX: no data, and one byte too many")
        << made(0, 3, 0, PayloadMode::Hex)
        << QStringLiteral("空\t\n255\t%1\n256\t%2\n")
               .arg(QStringLiteral("00").repeated(255), QStringLiteral("00").repeated(256))
        << QStringList{QStringLiteral("!请先输入需要发送的数据内容，并选择要发送的数据格式，然后按"
                                      "《确定》"),
                       "EE B3 00 03 00 " + QStringLiteral("00 ").repeated(255) + "FF FC FF FF",
                       QStringLiteral("!抱歉，目前暂支持一条命令长度不超过255字节，特殊需求请联系"
                                      "厂家，谢谢。"),
                       ""}
        << QStringLiteral("按%1生成了1条命令。2行的数据有误，见“命令”列。").arg(com1Words);
    QTest::newRow("ASCII with the line break, a quoted two-line name")
        << withLineBreak(made(1, 2, 3, PayloadMode::Ascii))
        << QStringLiteral("\"会议室\n投影机\"\t中\r\nPWR\tON\r\n")
        << QStringList{"EE B3 01 02 03 D6 D0 0D 0A FF FC FF FF",
                       "EE B3 01 02 03 4F 4E 0D 0A FF FC FF FF", ""}
        << QStringLiteral("按COM2，4800，“字长7位,2位停止位,奇校验”，ASCII格式，增加换行生成了2条"
                          "命令。");
    QTest::newRow("escaped, RS485 with another device")
        << escaped(onRs485(1)) << QStringLiteral("投影机开\t55 AA\n投影机关\t55 AB\n")
        << QStringList{"\\xEE\\xB3\\x08\\x06\\x00\\x55\\xAA\\xFF\\xFC\\xFF\\xFF",
                       "\\xEE\\xB3\\x08\\x06\\x00\\x55\\xAB\\xFF\\xFC\\xFF\\xFF", ""}
        << QStringLiteral("按RS485（其它设备），38400，“字长8位,1位停止位,无奇偶校验”，HEX格式，"
                          "中控命令生成了2条命令。");
    QTest::newRow("the relay device builds nothing")
        << onRs485(0, 3) << QStringLiteral("投影机开\t55 AA\n") << QStringList{"", ""}
        << relayRefusal;
}

void TestBatchWindow::buildsEveryRow()
{
    QFETCH(CommandForm, form);
    QFETCH(QString, pasted);
    QFETCH(QStringList, commands);
    QFETCH(QString, summary);

    m_window->applyCommandForm(form);
    openWithShortcut();
    table()->setRowCount(1);
    pasteIntoTable(0, BatchWindow::NameColumn, pasted);
    QTest::mouseClick(button("generateButton"), Qt::LeftButton);
    QCOMPARE(commandColumn(), commands);
    QCOMPARE(status(), summary);
    // The payload check's messages never reach the output box from here.
    QCOMPARE(control<QPlainTextEdit>(m_window.get(), QStringLiteral("outputBox"))->toPlainText(),
             QString());
}

// 复制全部 builds with the form as it stands then, and puts name<TAB>command lines of every
// row that is not empty on the clipboard, in order; a name with a line break is quoted as a
// spreadsheet takes it. With the relay device it leaves the clipboard alone.
void TestBatchWindow::copyAllTakesTheCurrentForm()
{
    openWithShortcut();
    pasteIntoTable(0, 0, QStringLiteral("\"会议室\n投影机\"\t01\n\t\n音量+\tzz\n\t02\n"));
    QTest::mouseClick(button("generateButton"), Qt::LeftButton);
    QCOMPARE(cell(0, BatchWindow::CommandColumn), QStringLiteral("EE B3 00 03 00 01 FF FC FF FF"));

    m_window->applyCommandForm(made(2, 8, 10, PayloadMode::Hex));
    QTest::mouseClick(button("copyAllButton"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("\"会议室\n投影机\"\tEE B3 02 08 0A 01 FF FC FF FF\n"
                            "音量+\t") +
                 badHex + QStringLiteral("\n\tEE B3 02 08 0A 02 FF FC FF FF\n"));
    QVERIFY(status().endsWith(QStringLiteral("已把3行复制到剪贴板。")));
    QCOMPARE(cell(0, BatchWindow::CommandColumn), QStringLiteral("EE B3 02 08 0A 01 FF FC FF FF"));

    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    m_window->applyCommandForm(onRs485(0));
    QTest::mouseClick(button("copyAllButton"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    QCOMPARE(status(), relayRefusal);
}

void TestBatchWindow::savesAGbkCsvFile_data()
{
    QTest::addColumn<QString>("chosen");    // in a new folder; empty: the dialog is cancelled
    QTest::addColumn<QByteArray>("before"); // the target's content before, if it exists
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("warning");

    const QString replace = QStringLiteral("文件“命令表.csv”已存在，确定要替换吗？");
    QTest::newRow("a new file, the suffix added")
        << "命令表" << QByteArray() << true << QString() << true << QString();
    QTest::newRow("a name with its suffix")
        << "命令表.csv" << QByteArray() << true << QString() << true << QString();
    QTest::newRow("an existing file replaced on OK")
        << "命令表" << QByteArray("old") << true << replace << true << QString();
    QTest::newRow("an existing file kept on Cancel")
        << "命令表.csv" << QByteArray("old") << false << replace << false << QString();
    QTest::newRow("the dialog cancelled")
        << QString() << QByteArray() << true << QString() << false << QString();
    QTest::newRow("a folder that does not exist")
        << "没有的文件夹/命令表" << QByteArray() << true << QString() << false
        << QStringLiteral("无法保存文件：") + "没有的文件夹/命令表.csv";
}

// 保存 writes name,command lines as GBK CSV (quoted as RFC 4180 says, CR LF), asks before
// replacing a file, and says so when it cannot write.
void TestBatchWindow::savesAGbkCsvFile()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, before);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(bool, written);
    QFETCH(QString, warning);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("命令表.csv"));
    if (!before.isEmpty()) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    if (!chosen.isEmpty())
        m_dialogs->chosenPath = folder.filePath(chosen);
    m_dialogs->answer = answer;

    openWithShortcut();
    pasteIntoTable(0, 0, QStringLiteral("电源开,主机\t01\n说\"好\"\tzz\n"));
    QTest::mouseClick(button("saveBatchButton"), Qt::LeftButton);

    QCOMPARE(m_dialogs->suggestions, QStringList{QStringLiteral("批量命令.csv")});
    QCOMPARE(m_dialogs->questions, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(m_dialogs->warnings,
             warning.isEmpty() ? QStringList()
                               : QStringList{warning.replace(
                                     QStringLiteral("没有的文件夹"),
                                     QDir::toNativeSeparators(folder.filePath("没有的文件夹")))});
    QFile file(target);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (written) {
        QCOMPARE(content, gbk::fromUnicode(QStringLiteral("\"电源开,主机\",EE B3 00 03 00 01 FF FC "
                                                          "FF FF\r\n\"说\"\"好\"\"\",") +
                                           badHex + QStringLiteral("\r\n")));
        QVERIFY(status().endsWith(QStringLiteral("已保存到“命令表.csv”。")));
    } else {
        QCOMPARE(content, before);
    }
}

// Editing a name or payload takes that row's command away until the next 生成; the table keeps
// an empty row at its end to type into.
void TestBatchWindow::editingARowForgetsItsCommand()
{
    openWithShortcut();
    table()->setRowCount(2);
    typeIntoCell(0, BatchWindow::NameColumn, QStringLiteral("on"));
    typeIntoCell(0, BatchWindow::PayloadColumn, QStringLiteral("01"));
    typeIntoCell(1, BatchWindow::PayloadColumn, QStringLiteral("02"));
    QCOMPARE(table()->rowCount(), 3);
    QTest::mouseClick(button("generateButton"), Qt::LeftButton);
    QCOMPARE(commandColumn(),
             (QStringList{"EE B3 00 03 00 01 FF FC FF FF", "EE B3 00 03 00 02 FF FC FF FF", ""}));

    typeIntoCell(1, BatchWindow::PayloadColumn, QStringLiteral("0304"));
    QCOMPARE(commandColumn(), (QStringList{"EE B3 00 03 00 01 FF FC FF FF", "", ""}));
    QCOMPARE(cell(1, BatchWindow::PayloadColumn), QStringLiteral("0304"));
    typeIntoCell(2, BatchWindow::NameColumn, QStringLiteral("x"));
    QCOMPARE(table()->rowCount(), 4);
    QTest::mouseClick(button("generateButton"), Qt::LeftButton);
    QCOMPARE(
        commandColumn(),
        (QStringList{"EE B3 00 03 00 01 FF FC FF FF", "EE B3 00 03 00 03 04 FF FC FF FF",
                     QStringLiteral("!请先输入需要发送的数据内容，并选择要发送的数据格式，然后按"
                                    "《确定》"),
                     ""}));
}

// Ctrl+C copies the selected cells, Delete clears names and payloads, Ctrl+- removes rows;
// a paste into the payload column fills that column only.
void TestBatchWindow::tableKeysCopyClearAndRemove()
{
    openWithShortcut();
    pasteIntoTable(0, 0, QStringLiteral("a\t01\nb\t02\nc\t03\n"));
    pasteIntoTable(2, BatchWindow::PayloadColumn, QStringLiteral("04\t05\n"));
    QCOMPARE(cell(2, BatchWindow::PayloadColumn), QStringLiteral("04"));
    QCOMPARE(cell(2, BatchWindow::CommandColumn), QString());
    QTest::mouseClick(button("generateButton"), Qt::LeftButton);

    table()->setFocus();
    table()->setCurrentCell(1, BatchWindow::CommandColumn);
    QTest::keySequence(table(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("EE B3 00 03 00 02 FF FC FF FF\n"));

    table()->clearSelection();
    table()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 2), true);
    QTest::keyClick(table(), Qt::Key_Delete);
    QCOMPARE(cell(0, BatchWindow::NameColumn), QString());
    QCOMPARE(cell(0, BatchWindow::PayloadColumn), QString());
    QCOMPARE(cell(0, BatchWindow::CommandColumn), QString());

    table()->clearSelection();
    table()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    QTest::keyClick(table(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(cell(0, BatchWindow::NameColumn), QStringLiteral("c"));
    QCOMPARE(cell(0, BatchWindow::CommandColumn), QStringLiteral("EE B3 00 03 00 04 FF FC FF FF"));
}

QTEST_MAIN(TestBatchWindow)

#include "tst_batch_window.moc"

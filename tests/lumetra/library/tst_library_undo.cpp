// Undo and redo of the library's operations through the real window: what each takes back and
// puts again, that nothing else changes, the keys and where they work, the selection afterwards
// and the search filter.

#include "library/key_search_field.h"
#include "support/library_window_fixture.h"

#include <QAction>
#include <QDir>
#include <QUndoStack>

using lumetra::KeySearchField;
using lumetra::LibraryPanel;
using lumetra::UserDialogs;
using lumetra::test::LibraryWindowFixture;
namespace control = lumetra::control;

namespace {

// A row as "name|length|data"; a cell never set (a row whose last texts were empty) is ⊘, so
// that undo is seen to give back the very cells, not only their texts.
QString rowText(const QTreeWidgetItem *item)
{
    QStringList cells;
    for (int column = 0; column < 3; ++column) {
        const QVariant value = item->data(column, Qt::DisplayRole);
        // An unset cell gives an invalid QVariant, while a cell set to "" gives a valid empty one.
        // So a row loaded from "Mute|2|" prints as "Mute|2|⊘", not "Mute|2|".
        cells.append(value.isValid() ? value.toString() : QStringLiteral("⊘"));
    }
    return cells.join(QLatin1Char('|'));
}

// Each value stands for one button that run() clicks, and it is carried through QTest data
// columns.
enum class Operation { Add, Replace, Rename, Delete, Open };

} // namespace

// This lets the enum sit in a QVariant, which QTest::addColumn<Operation> and QFETCH need.
Q_DECLARE_METATYPE(Operation)

class TestLibraryUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void undoAndRedoOfEachOperation_data();
    void undoAndRedoOfEachOperation();
    void refusedOperationsLeaveNothingToUndo_data();
    void refusedOperationsLeaveNothingToUndo();
    void undoWalksBackThroughSeveralSteps();
    void keysInTheListAndOnTheLibraryButtons_data();
    void keysInTheListAndOnTheLibraryButtons();
    void keyNameBoxUndoesItsTypingFirst();
    void otherBoxesKeepTheirOwnUndo();
    void selectionAfterUndoAndRedo();
    void rowsPutBackFollowTheSearch();
    void rowsPutBackAfterTheSearchAreShown();
    void operationTextNamesWhatItActedOn_data();
    void operationTextNamesWhatItActedOn();

private:
    // Lists every top-level item of the library list in order, through rowText.
    QStringList rows() const;
    // Rows "K1|2|01", "K2|2|02", ... as AppendRow would add them, then counted as saved by an
    // open of the same file, so that each test starts with nothing to undo.
    void startWith(const QStringList &rowTexts);
    // Clicks only the operation's button. Any question or file dialog it raises takes the answers
    // and files queued on the fixture's dialogs beforehand.
    void run(Operation operation);
    QUndoStack *stack() const { return m_fixture->panel()->undoStack(); }
    // Names of the files in the fixture's folder, sorted by name, so a test can show that undo and
    // redo write no file.
    QStringList folderFiles() const;

    // Made again for each test function and each data row by init and destroyed by cleanup, so no
    // rows, stack or dialog records carry over.
    std::unique_ptr<LibraryWindowFixture> m_fixture;
};

void TestLibraryUndo::init()
{
    m_fixture = std::make_unique<LibraryWindowFixture>();
    // A fixture that is not ready stops the test here, before any step can use a half-built
    // window.
    QVERIFY(m_fixture->isReady());
}

void TestLibraryUndo::cleanup()
{
    m_fixture.reset();
}

QStringList TestLibraryUndo::rows() const
{
    QStringList texts;
    for (int row = 0; row < m_fixture->list()->topLevelItemCount(); ++row)
        texts.append(rowText(m_fixture->list()->topLevelItem(row)));
    return texts;
}

void TestLibraryUndo::startWith(const QStringList &rowTexts)
{
    QByteArray file;
    for (const QString &row : rowTexts)
        file += gbk::fromUnicode(QString(row).remove(QStringLiteral("⊘"))) + "\r\n";
    // The fresh list is empty, so open asks no give-up question and takes the queued file at once.
    // That is why no answer is queued here.
    m_fixture->dialogs().chosenFiles.push_back(
        m_fixture->writeFile(QStringLiteral("start.ir"), file));
    m_fixture->click(control::openButton);
    QCOMPARE(rows(), rowTexts);
    // The start is not a step the test takes back.
    stack()->clear();
    // Clears the records of the open itself, so later counts of messages and file requests see
    // only the test's own steps.
    m_fixture->dialogs().messages.clear();
    m_fixture->dialogs().fileRequests.clear();
}

QStringList TestLibraryUndo::folderFiles() const
{
    // Uses the path filePath gives for an empty name as the folder to list.
    return QDir(m_fixture->filePath(QString())).entryList(QDir::Files, QDir::Name);
}

void TestLibraryUndo::run(Operation operation)
{
    switch (operation) {
    case Operation::Add:
        m_fixture->click(control::addToLibraryButton);
        break;
    case Operation::Replace:
        m_fixture->click(control::replaceSelectedButton);
        break;
    case Operation::Rename:
        m_fixture->click(control::renameKeyButton);
        break;
    case Operation::Delete:
        m_fixture->click(control::deleteButton);
        break;
    case Operation::Open:
        m_fixture->click(control::openButton);
        break;
    }
}

void TestLibraryUndo::undoAndRedoOfEachOperation_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("afterUndo");
    QTest::addColumn<QStringList>("afterRedo");
    QTest::addColumn<QString>("undoText");

    const QStringList two{QStringLiteral("K1|2|01"), QStringLiteral("K2|2|02")};
    const QStringList three = two + QStringList{QStringLiteral("K3|2|03")};
    QStringList added = two;
    added.append(QStringLiteral("Power|4|0A1B"));
    // With row 0 selected, 加入码库 still appends at the end. The name comes from the key-name box and
    // the length 4 from "0A1B".
    QTest::newRow("加入码库") << Operation::Add << two << QList<int>{0} << QStringLiteral("0A1B")
                              << QStringLiteral("Power") << added << two << added
                              << QStringLiteral("加入码库 “Power”");
    QStringList spaces = two;
    spaces.append(QStringLiteral("电视|2|⊘"));
    // The key name " 电视 " is stored trimmed. The two-space receive text still gives length 2 but
    // leaves the data cell unset.
    QTest::newRow("加入码库 of two spaces, two cells set")
        << Operation::Add << two << QList<int>{} << QStringLiteral("  ") << QStringLiteral(" 电视 ")
        << spaces << two << spaces << QStringLiteral("加入码库 “电视”");

    // The length counts the spaces of " 0C0D " (6) while the data cell holds the trimmed "0C0D".
    const QStringList replaced{QStringLiteral("K1|2|01"), QStringLiteral("K2|6|0C0D")};
    QTest::newRow("替换选中") << Operation::Replace << two << QList<int>{1}
                              << QStringLiteral(" 0C0D ") << QString() << replaced << two
                              << replaced << QStringLiteral("替换选中 “K2”");
    const QStringList unset{QStringLiteral("Mute|2|⊘")};
    const QStringList unsetReplaced{QStringLiteral("Mute|4|0A0B")};
    // Undo must leave the data cell unset again (⊘), not set it to an empty text.
    QTest::newRow("替换选中 of a row with a cell never set")
        << Operation::Replace << unset << QList<int>{0} << QStringLiteral("0A0B") << QString()
        << unsetReplaced << unset << unsetReplaced << QStringLiteral("替换选中 “Mute”");

    const QStringList renamed{QStringLiteral(" TV |2|01"), QStringLiteral("K2|2|02")};
    // Unlike 加入码库, the new name keeps its spaces, both in the row and in the undo text.
    QTest::newRow("修改按键, spaces kept")
        << Operation::Rename << two << QList<int>{0} << QString() << QStringLiteral(" TV ")
        << renamed << two << renamed << QStringLiteral("修改按键 “K1” → “ TV ”");

    const QStringList middleGone{QStringLiteral("K1|2|01"), QStringLiteral("K3|2|03")};
    QTest::newRow("删除 in the middle")
        << Operation::Delete << three << QList<int>{1} << QString() << QString() << middleGone
        << three << middleGone << QStringLiteral("删除 “K2”");
    // Only the topmost selected row, K1, is deleted, although row 2 is selected too. The undo text
    // names K1.
    QTest::newRow("删除 of the topmost of rows 1 and 3")
        << Operation::Delete << three << QList<int>{2, 0} << QString() << QString()
        << QStringList{QStringLiteral("K2|2|02"), QStringLiteral("K3|2|03")} << three
        << QStringList{QStringLiteral("K2|2|02"), QStringLiteral("K3|2|03")}
        << QStringLiteral("删除 “K1”");
    QTest::newRow("删除 of the last row")
        << Operation::Delete << three << QList<int>{2} << QString() << QString() << two << three
        << two << QStringLiteral("删除 “K3”");

    // The file's line "B" sets only the name, so its length and data cells stay unset.
    const QStringList opened{QStringLiteral("A|2|0A"), QStringLiteral("B|⊘|⊘")};
    QTest::newRow("打开 over rows")
        << Operation::Open << two << QList<int>{1} << QString() << QString() << opened << two
        << opened << QStringLiteral("打开 “other.ir”");
    QTest::newRow("打开 into an empty list")
        << Operation::Open << QStringList() << QList<int>{} << QString() << QString() << opened
        << QStringList() << opened << QStringLiteral("打开 “other.ir”");
}

// Undo takes back exactly one operation and redo puts it again; neither touches the send box,
// the receive box, the key-name box or a file, and neither asks anything.
void TestLibraryUndo::undoAndRedoOfEachOperation()
{
    QFETCH(Operation, operation);
    QFETCH(QStringList, before);
    QFETCH(QList<int>, selected);
    QFETCH(QString, received);
    QFETCH(QString, keyName);
    QFETCH(QStringList, after);
    QFETCH(QStringList, afterUndo);
    QFETCH(QStringList, afterRedo);
    QFETCH(QString, undoText);

    startWith(before);
    const QString other = m_fixture->writeFile(QStringLiteral("other.ir"), "A|2|0A\r\nB\r\n");
    // The selection, boxes and send text are set so the checks after undo and redo can show none
    // of them were touched.
    m_fixture->selectRows(selected);
    m_fixture->setReceiveText(received);
    m_fixture->keyNameBox()->setText(keyName);
    m_fixture->sendBox()->setPlainText(QStringLiteral("0E0F"));
    // One OK is queued for whichever question the operation asks: the replace confirmation or the
    // give-up question before 打开.
    m_fixture->dialogs().answers = {UserDialogs::Answer::Ok};
    m_fixture->dialogs().chosenFiles.push_back(other);
    const QStringList files = folderFiles();

    run(operation);
    QCOMPARE(rows(), after);
    QCOMPARE(stack()->count(), 1);
    QAction *undo = m_fixture->panel()->undoAction();
    QAction *redo = m_fixture->panel()->redoAction();
    QCOMPARE(undo->text(), QStringLiteral("撤销 ") + undoText);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    const size_t asked = m_fixture->dialogs().messages.size();

    undo->trigger();
    QCOMPARE(rows(), afterUndo);
    QCOMPARE(redo->text(), QStringLiteral("重做 ") + undoText);
    // With the stack empty again, the undo action shows the bare verb and is disabled.
    QCOMPARE(undo->text(), QStringLiteral("撤销"));
    QVERIFY(!undo->isEnabled());

    redo->trigger();
    QCOMPARE(rows(), afterRedo);
    QCOMPARE(undo->text(), QStringLiteral("撤销 ") + undoText);

    // A second undo after the redo shows the step can go back and forth more than once.
    undo->trigger();
    QCOMPARE(rows(), afterUndo);

    QCOMPARE(m_fixture->dialogs().messages.size(), asked);
    // Only the open itself asks for a file. Undo and redo of an open bring the rows back without a
    // file request.
    QCOMPARE(m_fixture->dialogs().fileRequests.size(),
             size_t(operation == Operation::Open ? 1 : 0));
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("0E0F"));
    QCOMPARE(
        m_fixture->window().findChild<lumetra::ReceiveView *>(control::receiveBox)->toPlainText(),
        received);
    QCOMPARE(m_fixture->keyNameBox()->text(), keyName);
    QCOMPARE(folderFiles(), files);
    QCOMPARE(m_fixture->readFile(QStringLiteral("other.ir")), QByteArray("A|2|0A\r\nB\r\n"));
}

// The checks and questions of each operation are unchanged, and what they refuse leaves
// nothing on the stack.
void TestLibraryUndo::refusedOperationsLeaveNothingToUndo_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<UserDialogs::Answer>("answer");
    // When false, no file is queued, so the file dialog gives nothing back, as a cancelled dialog
    // would.
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<QString>("message");

    using A = UserDialogs::Answer;
    const QString learnFirst = QStringLiteral("请先学习红外数据");
    const QString badData = QStringLiteral("红外数据错误，请重新录取。");
    const QString noLibrary = QStringLiteral("请先建立红外数据库或者打开现有数据库");
    const QString noSelection = QStringLiteral("请先选中需要替换的遥控按钮");
    const QString giveUp = QStringLiteral("是否放弃数据保存");
    QTest::newRow("加入码库, empty receive box")
        << Operation::Add << 2 << QList<int>{} << QString() << A::Ok << false << learnFirst;
    QTest::newRow("加入码库, odd length") << Operation::Add << 2 << QList<int>{}
                                          << QStringLiteral("ABC") << A::Ok << false << badData;
    QTest::newRow("替换选中, no selection")
        << Operation::Replace << 2 << QList<int>{} << QStringLiteral("0A0B") << A::Ok << false
        << noSelection;
    QTest::newRow("替换选中, 取消 at the question")
        << Operation::Replace << 2 << QList<int>{0} << QStringLiteral("0A0B") << A::Cancel << false
        << QStringLiteral("你确定需要替换按键【K1】的红外数据吗？");
    QTest::newRow("修改按键, empty list")
        << Operation::Rename << 0 << QList<int>{} << QString() << A::Ok << false << noLibrary;
    QTest::newRow("修改按键, no selection")
        << Operation::Rename << 2 << QList<int>{} << QString() << A::Ok << false << noSelection;
    // Delete with nothing selected says nothing and does nothing.
    QTest::newRow("删除, no selection")
        << Operation::Delete << 2 << QList<int>{} << QString() << A::Ok << false << QString();
    // The chosen file is queued but never asked for, because Cancel at the give-up question ends
    // the open first.
    QTest::newRow("打开, 取消 at the question")
        << Operation::Open << 2 << QList<int>{} << QString() << A::Cancel << true << giveUp;
    QTest::newRow("打开, dialog cancelled after OK")
        << Operation::Open << 2 << QList<int>{} << QString() << A::Ok << false << giveUp;
    // An empty list skips the give-up question, and the cancelled file dialog adds no message.
    QTest::newRow("打开 into an empty list, dialog cancelled")
        << Operation::Open << 0 << QList<int>{} << QString() << A::Ok << false << QString();
}

void TestLibraryUndo::refusedOperationsLeaveNothingToUndo()
{
    QFETCH(Operation, operation);
    QFETCH(int, rowCount);
    QFETCH(QList<int>, selected);
    QFETCH(QString, received);
    QFETCH(UserDialogs::Answer, answer);
    QFETCH(bool, fileChosen);
    QFETCH(QString, message);

    QStringList start;
    for (int i = 1; i <= rowCount; ++i)
        start.append(QStringLiteral("K%1|2|0%1").arg(i));
    startWith(start);
    m_fixture->selectRows(selected);
    m_fixture->setReceiveText(received);
    m_fixture->dialogs().answers = {answer};
    if (fileChosen)
        m_fixture->dialogs().chosenFiles.push_back(m_fixture->filePath(QStringLiteral("x.ir")));

    run(operation);
    QCOMPARE(rows(), start);
    // A refused operation pushes no command, so undo stays disabled.
    QCOMPARE(stack()->count(), 0);
    QVERIFY(!m_fixture->panel()->undoAction()->isEnabled());
    QCOMPARE(m_fixture->dialogs().messages.size(), size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty())
        QCOMPARE(m_fixture->dialogs().messages[0].text, message);
}

void TestLibraryUndo::undoWalksBackThroughSeveralSteps()
{
    startWith({QStringLiteral("K1|2|01"), QStringLiteral("K2|2|02")});
    const QStringList start = rows();
    m_fixture->setReceiveText(QStringLiteral("0A0B"));
    m_fixture->keyNameBox()->setText(QStringLiteral("Power"));
    m_fixture->click(control::addToLibraryButton);
    const QStringList one = rows();
    m_fixture->selectRows({0});
    m_fixture->keyNameBox()->setText(QStringLiteral("TV"));
    m_fixture->click(control::renameKeyButton);
    const QStringList two = rows();
    m_fixture->selectRows({1});
    m_fixture->click(control::deleteButton);
    const QStringList three = rows();
    // The steps go [K1,K2], then Power appended, then K1 renamed TV, then K2 deleted, ending at
    // [TV,Power].
    QCOMPARE(three, QStringList({QStringLiteral("TV|2|01"), QStringLiteral("Power|4|0A0B")}));

    // Each undo goes back one step, newest first. The redos then replay the steps oldest first.
    for (const QStringList &expected : {two, one, start}) {
        stack()->undo();
        QCOMPARE(rows(), expected);
    }
    for (const QStringList &expected : {one, two, three}) {
        stack()->redo();
        QCOMPARE(rows(), expected);
    }
    // A new operation after an undo leaves nothing to redo.
    stack()->undo();
    m_fixture->click(control::addToLibraryButton);
    QVERIFY(!stack()->canRedo());
    QCOMPARE(rows(), two + QStringList{QStringLiteral("TV|4|0A0B")});
}

void TestLibraryUndo::keysInTheListAndOnTheLibraryButtons_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("library list") << control::libraryList;
    QTest::newRow("加入码库, just clicked") << control::addToLibraryButton;
    QTest::newRow("删除") << control::deleteButton;
    QTest::newRow("保存") << control::saveButton;
}

// After a click, a button of the library keeps the focus: the keys work there as in the list.
void TestLibraryUndo::keysInTheListAndOnTheLibraryButtons()
{
    QFETCH(QString, focus);

    startWith({QStringLiteral("K1|2|01")});
    m_fixture->setReceiveText(QStringLiteral("0A0B"));
    m_fixture->sendBox()->setPlainText(QStringLiteral("0E0F"));
    // A real mouse click, so the button takes the focus the way a user's click gives it.
    QTest::mouseClick(m_fixture->button(control::addToLibraryButton), Qt::LeftButton);
    const QStringList added = rows();
    QCOMPARE(added.size(), 2);

    QWidget *target = m_fixture->window().findChild<QWidget *>(focus);
    target->setFocus();
    // Focus can arrive through the event loop, so the check waits instead of testing once.
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(), QStringList{QStringLiteral("K1|2|01")});
    // Ctrl+Shift+Z and Ctrl+Y both redo, and each is checked after an undo.
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(rows(), added);
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(), QStringList{QStringLiteral("K1|2|01")});
    QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(rows(), added);
    // The keys moved nothing in the list, so the send box keeps its text.
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("0E0F"));
    QVERIFY(m_fixture->dialogs().messages.empty());
}

// Ctrl+Z in the key-name box takes back the typing first, then the library; Ctrl+Shift+Z and
// Ctrl+Y put the typing back first, then the library's step.
void TestLibraryUndo::keyNameBoxUndoesItsTypingFirst()
{
    startWith({QStringLiteral("K1|2|01")});
    m_fixture->setReceiveText(QStringLiteral("0A0B"));
    m_fixture->click(control::addToLibraryButton);
    const QStringList added{QStringLiteral("K1|2|01"), QStringLiteral("Power|4|0A0B")};
    QCOMPARE(rows(), added);

    QLineEdit *box = m_fixture->keyNameBox();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Moves the cursor to the end without selecting, so the typed X is appended and replaces
    // nothing.
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("X"));
    QCOMPARE(box->text(), QStringLiteral("PowerX"));

    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("Power"));
    QCOMPARE(rows(), added);
    // The box has no typing left to take back, so this Ctrl+Z falls through to the library and its
    // text stays "Power".
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("Power"));
    QCOMPARE(rows(), QStringList{QStringLiteral("K1|2|01")});

    // Redo also goes to the box first: its typing comes back before the library's step.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box->text(), QStringLiteral("PowerX"));
    QCOMPARE(rows(), QStringList{QStringLiteral("K1|2|01")});
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("PowerX"));
    QCOMPARE(rows(), added);
}

// The send box, the receive box and the search field undo their own text and leave the library
// alone.
void TestLibraryUndo::otherBoxesKeepTheirOwnUndo()
{
    startWith({QStringLiteral("K1|2|01")});
    m_fixture->setReceiveText(QStringLiteral("0A0B"));
    m_fixture->click(control::addToLibraryButton);
    const QStringList added = rows();

    QPlainTextEdit *sendBox = m_fixture->sendBox();
    sendBox->setFocus();
    QTRY_VERIFY(sendBox->hasFocus());
    QTest::keyClicks(sendBox, QStringLiteral("0C"));
    QTest::keyClick(sendBox, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(sendBox->toPlainText(), QString());
    // The send box has nothing left to undo, yet this Ctrl+Z still leaves the library's step in
    // place.
    QTest::keyClick(sendBox, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(), added);

    m_fixture->list()->setFocus();
    // Find opens the search field and moves the focus there. The field is found by name under the
    // list's parent.
    QTest::keySequence(m_fixture->list(), QKeySequence::Find);
    QLineEdit *field =
        m_fixture->list()->parentWidget()->findChild<QLineEdit *>(KeySearchField::fieldName);
    QTRY_VERIFY(field->hasFocus());
    // Ctrl+Z in the search field reaches neither the library nor its stack.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(), added);
}

// Undo and redo select the row they put back or change, never a row they take out, and leave
// the send box as it is; around 打开 nothing is selected, as after 打开.
void TestLibraryUndo::selectionAfterUndoAndRedo()
{
    startWith({QStringLiteral("K1|2|01"), QStringLiteral("K2|2|02"), QStringLiteral("K3|2|03"),
               QStringLiteral("K4|2|04")});
    m_fixture->sendBox()->setPlainText(QStringLiteral("0E0F"));

    m_fixture->selectRows({1});
    m_fixture->click(control::deleteButton);
    // Selects another row before the undo, so the check shows undo moves the selection to the row
    // it puts back.
    m_fixture->selectRows({3 - 1});
    stack()->undo();
    QCOMPARE(m_fixture->selectedRows(), QList<int>{1});
    // The row put back is also made current, not only selected.
    QCOMPARE(m_fixture->list()->currentIndex().row(), 1);

    m_fixture->selectRows({0});
    m_fixture->keyNameBox()->setText(QStringLiteral("TV"));
    m_fixture->click(control::renameKeyButton);
    m_fixture->selectRows({3});
    stack()->undo();
    QCOMPARE(m_fixture->selectedRows(), QList<int>{0});
    m_fixture->selectRows({3});
    // Redo of a rename selects the renamed row again, whatever was selected before.
    stack()->redo();
    QCOMPARE(m_fixture->selectedRows(), QList<int>{0});

    // 加入码库 leaves the selection; its undo takes the row out and leaves the rest.
    m_fixture->setReceiveText(QStringLiteral("0A0B"));
    m_fixture->click(control::addToLibraryButton);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{0});
    // Row 4 is the row just added at the end of five. Undo takes it out and leaves row 2 selected.
    // Redo puts it back and selects only it.
    m_fixture->selectRows({2, 4});
    stack()->undo();
    QCOMPARE(m_fixture->selectedRows(), QList<int>{2});
    stack()->redo();
    QCOMPARE(m_fixture->selectedRows(), QList<int>{4});

    m_fixture->dialogs().answers = {UserDialogs::Answer::Ok};
    // start.ir still holds the four rows written by startWith. The OK answers the give-up
    // question.
    m_fixture->dialogs().chosenFiles.push_back(m_fixture->filePath(QStringLiteral("start.ir")));
    m_fixture->click(control::openButton);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});
    m_fixture->selectRows({1});
    stack()->undo();
    // Around 打开 nothing is selected, even if a row was selected just before the undo.
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});

    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("0E0F"));
}

// While the search field is open, a row put back shows only when its name matches, as a row
// added meanwhile does, and is never left selected while hidden.
void TestLibraryUndo::rowsPutBackFollowTheSearch()
{
    startWith({QStringLiteral("电视开|2|01"), QStringLiteral("Mute|2|02"),
               QStringLiteral("电视关|2|03")});
    m_fixture->list()->setFocus();
    QTest::keySequence(m_fixture->list(), QKeySequence::Find);
    QLineEdit *field =
        m_fixture->list()->parentWidget()->findChild<QLineEdit *>(KeySearchField::fieldName);
    QTRY_VERIFY(field->hasFocus());
    LibraryWindowFixture::type(field, QStringLiteral("电视"));
    const QStringList matching{QStringLiteral("电视开"), QStringLiteral("电视关")};
    QCOMPARE(m_fixture->keyNames(true), matching);

    m_fixture->selectRows({2});
    m_fixture->click(control::deleteButton);
    QCOMPARE(m_fixture->keyNames(true), QStringList{QStringLiteral("电视开")});
    stack()->undo();
    QCOMPARE(m_fixture->keyNames(true), matching);
    // The row put back matches "电视", so it shows again and is selected at its old place, row 2.
    QCOMPARE(m_fixture->selectedRows(), QList<int>{2});

    // 打开 with the filter on; its undo brings back Mute, which stays hidden and unselected.
    const QString other =
        m_fixture->writeFile(QStringLiteral("other.ir"),
                             gbk::fromUnicode(QStringLiteral("电视静音|2|0A\r\nVOL|2|0B\r\n")));
    m_fixture->dialogs().answers = {UserDialogs::Answer::Ok};
    m_fixture->dialogs().chosenFiles.push_back(other);
    m_fixture->click(control::openButton);
    // Only the opened name that matches the filter shows; VOL stays hidden.
    QCOMPARE(m_fixture->keyNames(true), QStringList{QStringLiteral("电视静音")});
    stack()->undo();
    QCOMPARE(m_fixture->keyNames(), (QStringList{QStringLiteral("电视开"), QStringLiteral("Mute"),
                                                 QStringLiteral("电视关")}));
    QCOMPARE(m_fixture->keyNames(true), matching);
    m_fixture->list()->selectAll();
    // selectAll picks only rows in sight, so rows 0 and 2 show that Mute is both hidden and
    // unselected.
    QCOMPARE(m_fixture->selectedRows(), (QList<int>{0, 2}));
}

// A row hidden by a search when it went out of the list comes back in sight once the search is
// closed.
void TestLibraryUndo::rowsPutBackAfterTheSearchAreShown()
{
    startWith({QStringLiteral("电视开|2|01"), QStringLiteral("Mute|2|02")});
    m_fixture->list()->setFocus();
    QTest::keySequence(m_fixture->list(), QKeySequence::Find);
    QLineEdit *field =
        m_fixture->list()->parentWidget()->findChild<QLineEdit *>(KeySearchField::fieldName);
    QTRY_VERIFY(field->hasFocus());
    LibraryWindowFixture::type(field, QStringLiteral("电视"));
    QCOMPARE(m_fixture->keyNames(true), QStringList{QStringLiteral("电视开")});

    m_fixture->dialogs().answers = {UserDialogs::Answer::Ok};
    m_fixture->dialogs().chosenFiles.push_back(m_fixture->filePath(QStringLiteral("absent.ir")));
    m_fixture->click(control::openButton);
    QCOMPARE(m_fixture->keyNames(), QStringList());
    // The search is closed while the rows are out of the list, so the undo must show them without
    // a filter.
    m_fixture->panel()->search()->close();
    stack()->undo();
    QCOMPARE(m_fixture->keyNames(true),
             (QStringList{QStringLiteral("电视开"), QStringLiteral("Mute")}));
}

void TestLibraryUndo::operationTextNamesWhatItActedOn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    const QString forty = QString(40, u'A');
    QTest::newRow("key name") << QStringLiteral("电视 开") << QStringLiteral("删除 “电视 开”");
    QTest::newRow("empty key name") << QString() << QStringLiteral("删除 “”");
    QTest::newRow("line breaks of a loaded name")
        << QStringLiteral("a\r\nb\nc") << QStringLiteral("删除 “a  b c”");
    QTest::newRow("40 characters whole") << forty << QStringLiteral("删除 “") + forty + u'”';
    QTest::newRow("41 characters cut")
        << forty + u'B' << QStringLiteral("删除 “") + QString(39, u'A') + QStringLiteral("…”");
}

// The undo texts stay one short line whatever a key name loaded from a file holds.
void TestLibraryUndo::operationTextNamesWhatItActedOn()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // operationText joins the verb and the quoted name. The undo and redo actions add their own
    // "撤销 " or "重做 " in front.
    QCOMPARE(lumetra::operationText(QStringLiteral("删除"), name), text);
}

// Creates the application object the window and its widgets need before running the tests.
QTEST_MAIN(TestLibraryUndo)
#include "tst_library_undo.moc"

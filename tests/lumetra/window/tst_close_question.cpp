// Closing the window with an unsaved library: when the library counts as unsaved, the question
// 码库已修改，是否保存？ whichever way the window is closed, what each answer does, and that a
// close taken back writes nothing.

#include "support/library_window_fixture.h"
#include "window/profile_file.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

using lumetra::UserDialogs;
using lumetra::test::LibraryWindowFixture;
namespace control = lumetra::control;

namespace {

// The exact question text; every test that closes with unsaved rows compares the recorded
// message's text with it.
const QString kQuestion = QStringLiteral("码库已修改，是否保存？");
// Indexes into the three choices given to the question, in the order 保存, 不保存, 取消. They are queued
// into dialogs().choices as scripted answers and compared with what ask returns.
enum Choice { Save = 0, Discard = 1, Cancel = 2 };

enum class Way { EscInTheList, EscInTheKeyNameBox, CloseCall, WindowSystemClose };

} // namespace

// Needed so that QTest::addColumn<Way> and QFETCH can carry the enum through the data rows.
Q_DECLARE_METATYPE(Way)

class TestCloseQuestion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unsavedFollowsTheRows();
    void everyWayOfClosingAsks_data();
    void everyWayOfClosingAsks();
    void theAnswers_data();
    void theAnswers();
    void noQuestionWithoutUnsavedRows_data();
    void noQuestionWithoutUnsavedRows();
    void terminationWhileAsking_data();
    void terminationWhileAsking();
    void theDesktopsQuestionBox_data();
    void theDesktopsQuestionBox();

private:
    // Asks the panel itself rather than the undo stack; unsavedFollowsTheRows shows the two can
    // disagree.
    bool unsaved() const { return m_fixture->panel()->hasUnsavedChanges(); }
    // The code goes into the receive text and the name into the key-name box before the add button
    // is clicked, so each call makes one row and one undo step.
    void add(const QString &name, const QString &code);
    // The path is queued for the file dialog before SaveDatabase runs. The returned bool is
    // SaveDatabase's own result, so a failed write shows up as false.
    bool save(const QString &name);
    // An Ok answer and the path of the file just written are queued before the click, so the
    // dialogs that 打开 raises find them waiting.
    void open(const QString &name, const QByteArray &bytes);
    void closeBy(Way way);
    QByteArray sizeWritten() const;
    QStringList databases() const;

    // Made anew in init and dropped in cleanup, so every data row starts from a fresh window,
    // settings file and file folder.
    std::unique_ptr<LibraryWindowFixture> m_fixture;
};

void TestCloseQuestion::init()
{
    m_fixture = std::make_unique<LibraryWindowFixture>();
    // Fails the row at once when the fixture could not build its window, before any step relies on
    // it.
    QVERIFY(m_fixture->isReady());
}

void TestCloseQuestion::cleanup()
{
    m_fixture.reset();
}

void TestCloseQuestion::add(const QString &name, const QString &code)
{
    m_fixture->setReceiveText(code);
    m_fixture->keyNameBox()->setText(name);
    m_fixture->click(control::addToLibraryButton);
}

bool TestCloseQuestion::save(const QString &name)
{
    m_fixture->dialogs().chosenFiles.push_back(m_fixture->filePath(name));
    return m_fixture->panel()->SaveDatabase();
}

void TestCloseQuestion::open(const QString &name, const QByteArray &bytes)
{
    m_fixture->dialogs().answers.push_back(UserDialogs::Answer::Ok);
    m_fixture->dialogs().chosenFiles.push_back(m_fixture->writeFile(name, bytes));
    m_fixture->click(control::openButton);
}

void TestCloseQuestion::closeBy(Way way)
{
    lumetra::MainWindow &window = m_fixture->window();
    switch (way) {
    case Way::EscInTheList:
        // The focus is set first so that the Esc press starts from the widget a user would have
        // focused.
        m_fixture->list()->setFocus();
        QTest::keyClick(m_fixture->list(), Qt::Key_Escape);
        break;
    case Way::EscInTheKeyNameBox:
        m_fixture->keyNameBox()->setFocus();
        QTest::keyClick(m_fixture->keyNameBox(), Qt::Key_Escape);
        break;
    case Way::CloseCall:
        window.close();
        break;
    case Way::WindowSystemClose:
        // What the close box and Alt+F4 come as: a close request of the window system.
        window.windowHandle()->close();
        break;
    }
}

// The size is written by the closing step alone: the first start writes the host only.
QByteArray TestCloseQuestion::sizeWritten() const
{
    // Reads the width key of the 启动窗口 section. Section and key are converted to GBK to match the
    // bytes in the profile file; an empty result means no close has written the size yet.
    return lumetra::readProfileString(m_fixture->settingsPath(),
                                      gbk::fromUnicode(QStringLiteral("启动窗口")),
                                      gbk::fromUnicode(QStringLiteral("宽度")));
}

QStringList TestCloseQuestion::databases() const
{
    // Lists only regular *.ir files in the fixture's file folder, so the directory named taken.ir
    // that some tests create is never counted as a database.
    return QDir(m_fixture->filePath(QString())).entryList({QStringLiteral("*.ir")}, QDir::Files);
}

// Unsaved means the rows differ from those last opened or saved: undoing back to them, or
// taking a row out again, leaves nothing unsaved.
void TestCloseQuestion::unsavedFollowsTheRows()
{
    QVERIFY(!unsaved());
    add(QStringLiteral("Power"), QStringLiteral("0A0B"));
    QVERIFY(unsaved());
    m_fixture->panel()->undoStack()->undo();
    QVERIFY(!unsaved());
    m_fixture->panel()->undoStack()->redo();
    QVERIFY(unsaved());

    QVERIFY(save(QStringLiteral("remote")));
    QVERIFY(!unsaved());
    add(QStringLiteral("Mute"), QStringLiteral("0C0D"));
    QVERIFY(unsaved());
    // Row 1 is the Mute row just added; deleting it leaves only Power, the rows that were saved.
    m_fixture->selectRows({1});
    m_fixture->click(control::deleteButton);
    // The stack still holds the add and the delete, yet nothing counts as unsaved: what is
    // compared is the rows, not the stack's clean state.
    QVERIFY(!m_fixture->panel()->undoStack()->isClean());
    QVERIFY(!unsaved());

    // A rename to the name the row has changes nothing; to another name it does.
    m_fixture->keyNameBox()->setText(QStringLiteral("Power"));
    m_fixture->selectRows({0});
    m_fixture->click(control::renameKeyButton);
    QVERIFY(!unsaved());
    m_fixture->keyNameBox()->setText(QStringLiteral("Power "));
    m_fixture->click(control::renameKeyButton);
    QVERIFY(unsaved());
    m_fixture->panel()->undoStack()->undo();
    QVERIFY(!unsaved());

    // A failed save leaves the rows unsaved.
    m_fixture->click(control::deleteButton);
    QVERIFY(!unsaved()); // the list is empty: nothing to lose
    add(QStringLiteral("Mute"), QStringLiteral("0C0D"));
    // A directory holding the target name makes the write fail.
    QVERIFY(QDir(m_fixture->filePath(QString())).mkdir(QStringLiteral("taken.ir")));
    // The name is passed with its extension so the path is exactly the directory made above.
    QVERIFY(!save(QStringLiteral("taken.ir")));
    QVERIFY(unsaved());

    // 打开 gives the rows they are compared with; the saved file is not what counts any more.
    open(QStringLiteral("other.ir"), "A|2|0A\r\nB|2|0B\r\n");
    QVERIFY(!unsaved());
    m_fixture->selectRows({0});
    m_fixture->click(control::deleteButton);
    QVERIFY(unsaved());
    m_fixture->panel()->undoStack()->undo();
    QVERIFY(!unsaved());
    // Undone back past the 打开, the rows differ from the file's.
    m_fixture->panel()->undoStack()->undo();
    QVERIFY(unsaved());
}

void TestCloseQuestion::everyWayOfClosingAsks_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("Esc in the list") << Way::EscInTheList;
    QTest::newRow("Esc in the key-name box") << Way::EscInTheKeyNameBox;
    QTest::newRow("QWidget::close") << Way::CloseCall;
    QTest::newRow("close box, Alt+F4") << Way::WindowSystemClose;
}

void TestCloseQuestion::everyWayOfClosingAsks()
{
    QFETCH(Way, way);

    add(QStringLiteral("Power"), QStringLiteral("0A0B"));
    closeBy(way);
    // No choice is queued for this first question, and the window must still be open after it;
    // only the second close, with 不保存 queued, goes through.
    QVERIFY(m_fixture->window().isVisible());
    QCOMPARE(m_fixture->dialogs().messages.size(), size_t(1));
    const auto &asked = m_fixture->dialogs().messages[0];
    QCOMPARE(asked.text, kQuestion);
    QCOMPARE(asked.title, QStringLiteral("操作提示"));
    QCOMPARE(asked.icon, UserDialogs::Icon::Warning);
    QCOMPARE(asked.choices, (QStringList{QStringLiteral("保存"), QStringLiteral("不保存"),
                                         QStringLiteral("取消")}));

    m_fixture->dialogs().choices.push_back(Discard);
    closeBy(way);
    // QTRY_VERIFY waits because a close request from the window system can be handled after
    // closeBy returns.
    QTRY_VERIFY(!m_fixture->window().isVisible());
    // Two messages: each close attempt asked exactly once.
    QCOMPARE(m_fixture->dialogs().messages.size(), size_t(2));
}

void TestCloseQuestion::theAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("replaceOk");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("remoteAfter");

    // old is remote.ir's content before the close, and rows is what the two added rows are
    // expected to save as. Power with code 0A0B becomes "Power|4|0A0B"; Mute's code of two spaces
    // becomes "Mute|2|", with the count kept and no hex.
    const QByteArray old("Old|2|0F\r\n");
    const QByteArray rows("Power|4|0A0B\r\nMute|2|\r\n");
    // A name without an extension is expected to be saved with .ir added: "new" is read back as
    // new.ir and "remote" replaces remote.ir. An empty chosen queues no path, which stands for the
    // file dialog being cancelled.
    QTest::newRow("保存 to a new file")
        << int(Save) << QStringLiteral("new") << false << true << old;
    QTest::newRow("保存, the file dialog cancelled")
        << int(Save) << QString() << false << false << old;
    QTest::newRow("保存 over a file, 取消 at the replace question")
        << int(Save) << QStringLiteral("remote.ir") << false << false << old;
    QTest::newRow("保存 over a file, OK")
        << int(Save) << QStringLiteral("remote") << true << true << rows;
    QTest::newRow("保存, the file cannot be written")
        << int(Save) << QStringLiteral("taken.ir") << false << false << old;
    QTest::newRow("不保存") << int(Discard) << QString() << false << true << old;
    QTest::newRow("取消") << int(Cancel) << QString() << false << false << old;
}

// 保存 closes only once the file is written; 不保存 closes as before; 取消, and every 保存 that
// wrote nothing, keeps the window, the rows and the settings file as they were, and the next
// close asks again.
void TestCloseQuestion::theAnswers()
{
    QFETCH(int, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, replaceOk);
    QFETCH(bool, closes);
    QFETCH(QByteArray, remoteAfter);

    m_fixture->writeFile(QStringLiteral("remote.ir"), "Old|2|0F\r\n");
    QVERIFY(QDir(m_fixture->filePath(QString())).mkdir(QStringLiteral("taken.ir")));
    add(QStringLiteral("Power"), QStringLiteral("0A0B"));
    add(QStringLiteral("Mute"), QStringLiteral("  "));
    // Taken after the adds and before the close, so the compare further down shows that a close
    // taken back leaves the settings file byte for byte as it was.
    const QByteArray settingsBefore = m_fixture->readFile(QStringLiteral("Lumetra.ini"));
    QVERIFY(!settingsBefore.isEmpty());
    // Kept so that a close taken back can be shown to have added or removed no undo step.
    const int steps = m_fixture->panel()->undoStack()->count();

    m_fixture->dialogs().choices.push_back(answer);
    if (!chosen.isEmpty())
        m_fixture->dialogs().chosenFiles.push_back(m_fixture->filePath(chosen));
    // A replace answer is queued in every row, even where no replace question comes; the fixture
    // is rebuilt per row, so a leftover answer cannot leak into the next one.
    m_fixture->dialogs().answers.push_back(replaceOk ? UserDialogs::Answer::Ok
                                                     : UserDialogs::Answer::Cancel);
    m_fixture->window().close();

    QCOMPARE(m_fixture->window().isVisible(), !closes);
    QCOMPARE(m_fixture->dialogs().messages[0].text, kQuestion);
    QCOMPARE(m_fixture->readFile(QStringLiteral("remote.ir")), remoteAfter);
    if (chosen == QStringLiteral("new")) {
        QCOMPARE(m_fixture->readFile(QStringLiteral("new.ir")),
                 QByteArray("Power|4|0A0B\r\nMute|2|\r\n"));
    } else {
        // Nothing but remote.ir may exist afterwards: neither a new database nor a file written in
        // place of the taken.ir directory.
        QCOMPARE(databases(), QStringList{QStringLiteral("remote.ir")});
    }
    if (closes) {
        // The width written on a real close must equal the window's width at that moment.
        QCOMPARE(sizeWritten(), QByteArray::number(m_fixture->window().width()));
        return;
    }
    QCOMPARE(m_fixture->readFile(QStringLiteral("Lumetra.ini")), settingsBefore);
    QCOMPARE(m_fixture->keyNames(), (QStringList{QStringLiteral("Power"), QStringLiteral("Mute")}));
    QCOMPARE(m_fixture->panel()->undoStack()->count(), steps);

    // A second close with 不保存 must ask once more, so the earlier answer is not remembered.
    const size_t asked = m_fixture->dialogs().messages.size();
    m_fixture->dialogs().choices.push_back(Discard);
    m_fixture->window().close();
    QVERIFY(!m_fixture->window().isVisible());
    QCOMPARE(m_fixture->dialogs().messages.size(), asked + 1);
    QCOMPARE(m_fixture->dialogs().messages.back().text, kQuestion);
    QVERIFY(!sizeWritten().isEmpty());
}

void TestCloseQuestion::noQuestionWithoutUnsavedRows_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("nothing done") << QString();
    QTest::newRow("a file opened") << QStringLiteral("open");
    QTest::newRow("a row added and taken back by undo") << QStringLiteral("open, add, undo");
    QTest::newRow("a row added and deleted") << QStringLiteral("open, add, delete");
    QTest::newRow("a row added to an empty list and deleted") << QStringLiteral("add, delete");
    QTest::newRow("rows saved") << QStringLiteral("add, save");
    QTest::newRow("every row of an opened file deleted") << QStringLiteral("open, delete all");
}

// Without unsaved rows the window closes at once, as it always did, and writes its settings.
void TestCloseQuestion::noQuestionWithoutUnsavedRows()
{
    QFETCH(QString, before);

    // Each row's steps are comma-separated words run in order. The empty first row gives no steps
    // because of SkipEmptyParts.
    const QStringList steps = before.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        if (step == QStringLiteral("open")) {
            open(QStringLiteral("remote.ir"), "A|2|0A\r\nB|2|0B\r\n");
        } else if (step == QStringLiteral("add")) {
            add(QStringLiteral("Power"), QStringLiteral("0A0B"));
        } else if (step == QStringLiteral("undo")) {
            m_fixture->panel()->undoStack()->undo();
        } else if (step == QStringLiteral("delete")) {
            // Deletes the last row. After "open, add" there are three rows, A, B and Power, so
            // index 2, the added Power row, goes.
            m_fixture->selectRows({m_fixture->list()->topLevelItemCount() - 1});
            m_fixture->click(control::deleteButton);
        } else if (step == QStringLiteral("save")) {
            QVERIFY(save(QStringLiteral("saved")));
        } else if (step == QStringLiteral("delete all")) {
            // Empties the list one row at a time; an empty list counts as nothing to lose even
            // though it differs from the opened file.
            while (m_fixture->list()->topLevelItemCount() > 0) {
                m_fixture->selectRows({0});
                m_fixture->click(control::deleteButton);
            }
        }
    }
    // Cleared so that any message counted below can only come from this close.
    m_fixture->dialogs().messages.clear();
    m_fixture->window().close();
    QVERIFY(!m_fixture->window().isVisible());
    QVERIFY(m_fixture->dialogs().messages.empty());
    QCOMPARE(sizeWritten(), QByteArray::number(m_fixture->window().width()));
}

void TestCloseQuestion::terminationWhileAsking_data()
{
    QTest::addColumn<bool>("inTheFileDialog");
    QTest::newRow("while the question is open") << false;
    QTest::newRow("while 保存's file dialog is open") << true;
}

// A logout that comes while the user is being asked cannot wait for the answer: the library
// goes to a recovery file and the window closes, writing its settings.
void TestCloseQuestion::terminationWhileAsking()
{
    QFETCH(bool, inTheFileDialog);

    add(QStringLiteral("Power"), QStringLiteral("0A0B"));
    lumetra::MainWindow &window = m_fixture->window();
    QString written;
    // closeForTermination returns the path of the recovery file it wrote, and the lambda stores it
    // in written for the compares below.
    const auto terminate = [&window, &written] { written = window.closeForTermination(); };
    if (inTheFileDialog) {
        m_fixture->dialogs().choices.push_back(Save);
        // The first hook fires while the question is open and only rearms itself. The real
        // termination then runs inside the next dialog, the file dialog that the queued 保存 opens.
        m_fixture->dialogs().whileNextDialogOpen = [this, terminate] {
            m_fixture->dialogs().whileNextDialogOpen = terminate;
        };
    } else {
        m_fixture->dialogs().whileNextDialogOpen = terminate;
    }
    window.close();

    QVERIFY(!window.isVisible());
    // A file request is made only in the row where 保存 was answered before the termination came.
    QCOMPARE(m_fixture->dialogs().fileRequests.size(), size_t(inTheFileDialog ? 1 : 0));
    // The returned path must be the same file whose contents are checked next, inside the
    // fixture's recovery folder.
    QCOMPARE(written,
             m_fixture->recoveryFolder() + QStringLiteral("/recovery-2026-12-13-153012.ir"));
    QCOMPARE(m_fixture->readFile(QStringLiteral("data/Lumetra/recovery-2026-12-13-153012.ir")),
             QByteArray("Power|4|0A0B\r\n"));
    // The recovery copy is not a saved database: no *.ir file appears in the file folder.
    QVERIFY(databases().isEmpty());
    QCOMPARE(sizeWritten(), QByteArray::number(window.width()));
}

void TestCloseQuestion::theDesktopsQuestionBox_data()
{
    QTest::addColumn<QString>("pressed"); // a button's text, or a key
    QTest::addColumn<int>("answer");

    QTest::newRow("保存") << QStringLiteral("保存") << int(Save);
    QTest::newRow("不保存") << QStringLiteral("不保存") << int(Discard);
    QTest::newRow("取消") << QStringLiteral("取消") << int(Cancel);
    QTest::newRow("Esc is 取消") << QStringLiteral("Esc") << int(Cancel);
    QTest::newRow("Enter is 保存, the default") << QStringLiteral("Enter") << int(Save);
}

// The desktop's box: the tool's look, the warning icon and title, the three buttons with their
// texts as given, keys included.
void TestCloseQuestion::theDesktopsQuestionBox()
{
    QFETCH(QString, pressed);
    QFETCH(int, answer);

    // The desktop's own dialogs, not the fixture's scripted ones, so a real QMessageBox is shown.
    const auto dialogs = lumetra::makeDesktopDialogs();
    QStringList texts;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Runs once ask's modal box has started its event loop. If no message box is the active modal
    // widget, nothing is recorded and the compares below fail.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            texts.append(button->text());
        if (pressed == QStringLiteral("Esc")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (pressed == QStringLiteral("Enter")) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == pressed)
                    button->click();
            }
        }
    });
    // Cancel is passed as the last argument; the rows expect Esc to give 取消 and Enter to give 保存.
    const int given = dialogs->ask(
        kQuestion, QStringLiteral("操作提示"), UserDialogs::Icon::Warning,
        {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}, Cancel);
    QCOMPARE(given, answer);
    QCOMPARE(title, QStringLiteral("操作提示"));
    QCOMPARE(icon, QMessageBox::Warning);
    // Both lists are sorted because only the set of button texts is checked, not the order the box
    // lays them out in.
    texts.sort();
    QStringList expected{QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")};
    expected.sort();
    QCOMPARE(texts, expected);
}

QTEST_MAIN(TestCloseQuestion)
#include "tst_close_question.moc"

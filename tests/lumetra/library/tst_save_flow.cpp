/*
 * Tests saveThroughDialogs, which asks for a file name, turns it into the file to write using the
 * kind's target rule, asks before replacing an existing file, and only then fetches the content
 * and writes it. ScriptedDialogs hands out queued chosen files and answers and records every file
 * request and message, so each case checks both the outcome and what the user was shown. The
 * content comes from a callback that counts its calls, which shows when it is fetched and that it
 * is not fetched when nothing is written. m_lastPath is passed in and afterwards holds the name
 * chosen whenever a name was accepted.
 */
#include "library/ir_database.h"
#include "library/save_flow.h"
#include "library/whole_file.h"
#include "link/traffic_text.h"
#include "support/fixture_files.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using lumetra::SavedFileKind;
using lumetra::SaveOutcome;
using lumetra::UserDialogs;
using lumetra::test::ScriptedDialogs;
using lumetra::test::writeFixtureFile;
using Status = SaveOutcome::Status;

namespace {

// The two kinds the tool saves, with the suffix rules of the library and the traffic log.
const SavedFileKind kDatabase{{QStringLiteral("红外数据库（*.ir)"), QStringLiteral("*.ir")},
                              lumetra::irDatabaseTargetPath};
// The second member is the rule that turns a chosen name into the file written; the
// targetAndReplacing rows show what each rule gives.
const SavedFileKind kLog{{QStringLiteral("文本文件（*.txt）"), QStringLiteral("*.txt")},
                         lumetra::trafficFileTargetPath};

// The dialog is told to start from this path. A cancelled dialog leaves m_lastPath at this value,
// and an accepted name replaces it.
const QString kInitialPath = QStringLiteral("上次.ir");
// kOld marks a file present before the save and kNew what the save writes, so reading the target
// shows whether it was replaced.
const QByteArray kOld("old\r\n");
const QByteArray kNew("new\r\n");

} // namespace

// init gives every case a new folder, dialogs with empty queues and fresh save state, so queued
// files and answers never carry over from one case to the next.
class TestSaveFlow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void targetAndReplacing_data();
    void targetAndReplacing();
    void cancelledDialogWritesNothing_data();
    void cancelledDialogWritesNothing();
    void writeFailureIsReported_data();
    void writeFailureIsReported();
    void contentIsTakenOnceTheFileIsSettled();

private:
    // Runs the save with the scripted dialogs, counting how often the content was asked for.
    SaveOutcome save(const SavedFileKind &kind);
    // Lists files and folders at the top of the temporary folder, sorted, so that a stray file, or
    // a folder left by a failed write, is caught.
    QStringList filesInFolder() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Passed to the save as the last path used; the flow overwrites it with the chosen name.
    QString m_lastPath;
    QByteArray m_content;
    // How many times the save called the content callback.
    int m_contentAsked = 0;
};

void TestSaveFlow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_lastPath = kInitialPath;
    m_content = kNew;
    m_contentAsked = 0;
}

SaveOutcome TestSaveFlow::save(const SavedFileKind &kind)
{
    // The lambda reads m_content when it is called, not when the save starts, so a change made
    // while a dialog is open is what gets written.
    return lumetra::saveThroughDialogs(*m_dialogs, kind, m_lastPath, [this] {
        ++m_contentAsked;
        return m_content;
    });
}

QStringList TestSaveFlow::filesInFolder() const
{
    QStringList files =
        QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    files.sort();
    return files;
}

// Each row gives the kind, the name chosen, a file present beforehand, the answer to any replace
// question, the file expected to be written, whether the question is asked, and the outcome.
void TestSaveFlow::targetAndReplacing_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("chosen");
    // A file in the folder before the save (holding kOld), or none.
    QTest::addColumn<QString>("existing");
    QTest::addColumn<UserDialogs::Answer>("answer");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<Status>("status");

    const auto ok = UserDialogs::Answer::Ok;
    const auto cancel = UserDialogs::Answer::Cancel;
    // The library adds ".ir" to every name that does not end in it.
    QTest::newRow("database: bare name")
        << true << "remote" << QString() << ok << "remote.ir" << false << Status::Written;
    QTest::newRow("database: .ir in capitals kept")
        << true << "remote.IR" << QString() << ok << "remote.IR" << false << Status::Written;
    // remote.txt becomes remote.txt.ir, because for a database only a final .ir, in any letter
    // case, counts as the suffix.
    QTest::newRow("database: .ir after another suffix")
        << true << "remote.txt" << QString() << ok << "remote.txt.ir" << false << Status::Written;
    QTest::newRow("database: existing file, replaced")
        << true << "remote.ir"
        << "remote.ir" << ok << "remote.ir" << true << Status::Written;
    QTest::newRow("database: existing file, kept")
        << true << "remote.ir"
        << "remote.ir" << cancel << "remote.ir" << true << Status::Cancelled;
    QTest::newRow("database: bare name of an existing database, replaced")
        << true << "remote"
        << "remote.ir" << ok << "remote.ir" << true << Status::Written;
    QTest::newRow("database: bare name of an existing database, kept")
        << true << "remote"
        << "remote.ir" << cancel << "remote.ir" << true << Status::Cancelled;
    // The question is about the file written, not the name chosen.
    QTest::newRow("database: the chosen name exists, its .ir file not")
        << true << "remote"
        << "remote" << cancel << "remote.ir" << false << Status::Written;
    // The traffic log adds ".txt" only to a name without a suffix.
    QTest::newRow("log: bare name")
        << false << "host" << QString() << ok << "host.txt" << false << Status::Written;
    QTest::newRow("log: another suffix kept")
        << false << "host.log" << QString() << ok << "host.log" << false << Status::Written;
    QTest::newRow("log: existing file, replaced")
        << false << "host.txt"
        << "host.txt" << ok << "host.txt" << true << Status::Written;
    QTest::newRow("log: existing file, kept")
        << false << "host.txt"
        << "host.txt" << cancel << "host.txt" << true << Status::Cancelled;
    QTest::newRow("log: bare name of an existing log, kept")
        << false << "host"
        << "host.txt" << cancel << "host.txt" << true << Status::Cancelled;
    QTest::newRow("log: existing file of another suffix, replaced")
        << false << "host.log"
        << "host.log" << ok << "host.log" << true << Status::Written;
}

void TestSaveFlow::targetAndReplacing()
{
    QFETCH(bool, database);
    QFETCH(QString, chosen);
    QFETCH(QString, existing);
    QFETCH(UserDialogs::Answer, answer);
    QFETCH(QString, target);
    QFETCH(bool, asked);
    QFETCH(Status, status);

    const SavedFileKind &kind = database ? kDatabase : kLog;
    if (!existing.isEmpty())
        writeFixtureFile(m_dir->filePath(existing), kOld);
    m_dialogs->chosenFiles.push_back(m_dir->filePath(chosen));
    m_dialogs->answers.push_back(answer);
    const SaveOutcome outcome = save(kind);

    QCOMPARE(m_dialogs->fileRequests.size(), size_t(1));
    QCOMPARE(m_dialogs->fileRequests[0].mode, UserDialogs::FileMode::Save);
    QCOMPARE(m_dialogs->fileRequests[0].filter.description, kind.filter.description);
    QCOMPARE(m_dialogs->fileRequests[0].filter.pattern, kind.filter.pattern);
    // The dialog opens on the previous path, whatever the folder already holds.
    QCOMPARE(m_dialogs->fileRequests[0].initialPath, kInitialPath);

    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.path, m_dir->filePath(target));
    // Even when the replace question is cancelled, the chosen name, not the target, becomes the
    // last path.
    QCOMPARE(m_lastPath, m_dir->filePath(chosen));
    QCOMPARE(m_dialogs->messages.size(), size_t(asked ? 1 : 0));
    if (asked) {
        const ScriptedDialogs::Message &question = m_dialogs->messages[0];
        // The question shows the target's file name with any added suffix, as given in the row,
        // not the name chosen.
        QCOMPARE(question.text, QStringLiteral("文件“%1”已存在，确定要替换吗？").arg(target));
        QCOMPARE(question.title, QStringLiteral("操作提示"));
        QCOMPARE(question.icon, UserDialogs::Icon::Warning);
        QCOMPARE(question.buttons, UserDialogs::Buttons::OkCancel);
    }

    const bool written = status == Status::Written;
    // The content is fetched exactly once when the file is written, and never when replacing is
    // refused.
    QCOMPARE(m_contentAsked, written ? 1 : 0);
    QCOMPARE(lumetra::readWholeFile(m_dir->filePath(target)), written ? kNew : kOld);
    QStringList files{target};
    // When the chosen name and the target differ, as with the file remote beside the written
    // remote.ir, the chosen file must keep its old bytes.
    if (!existing.isEmpty() && existing != target) {
        files << existing;
        QCOMPARE(lumetra::readWholeFile(m_dir->filePath(existing)), kOld);
    }
    files.sort();
    QCOMPARE(filesInFolder(), files);
}

void TestSaveFlow::cancelledDialogWritesNothing_data()
{
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::newRow("dialog cancelled") << std::optional<QString>();
    QTest::newRow("empty name accepted") << std::optional<QString>(QString());
}

// A cancelled dialog and an accepted empty name are handled the same way: nothing is asked,
// fetched or written, the outcome path is empty, and the last path stays kInitialPath.
void TestSaveFlow::cancelledDialogWritesNothing()
{
    QFETCH(std::optional<QString>, chosen);
    m_dialogs->chosenFiles.push_back(chosen);
    const SaveOutcome outcome = save(kDatabase);

    QCOMPARE(outcome.status, Status::Cancelled);
    QCOMPARE(outcome.path, QString());
    QCOMPARE(m_lastPath, kInitialPath);
    QCOMPARE(m_dialogs->fileRequests.size(), size_t(1));
    QVERIFY(m_dialogs->messages.empty());
    QCOMPARE(m_contentAsked, 0);
    QVERIFY(filesInFolder().isEmpty());
}

// Each row makes the write itself fail after the target is settled, either through a missing
// folder or through a folder with the target's name.
void TestSaveFlow::writeFailureIsReported_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");

    QTest::newRow("database in a missing folder") << true << "missing/remote"
                                                  << "missing/remote.ir";
    // Not a file, so no question: the write itself fails.
    QTest::newRow("a folder where the database goes") << true << "taken"
                                                      << "taken.ir";
    QTest::newRow("log in a missing folder") << false << "missing/host.txt"
                                             << "missing/host.txt";
}

void TestSaveFlow::writeFailureIsReported()
{
    QFETCH(bool, database);
    QFETCH(QString, chosen);
    QFETCH(QString, target);

    // Made for every row, so taken.ir is the only entry expected afterwards; in the missing-folder
    // rows it is simply left alone.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("taken.ir")));
    m_dialogs->chosenFiles.push_back(m_dir->filePath(chosen));
    const SaveOutcome outcome = save(database ? kDatabase : kLog);

    QCOMPARE(outcome.status, Status::Failed);
    QCOMPARE(outcome.path, m_dir->filePath(target));
    QCOMPARE(m_lastPath, m_dir->filePath(chosen));
    // The content is still fetched once, because the failure only shows up when writing.
    QCOMPARE(m_contentAsked, 1);
    QCOMPARE(m_dialogs->messages.size(), size_t(1));
    const ScriptedDialogs::Message &shown = m_dialogs->messages[0];
    // Unlike the replace question, the failure message holds the full target path with native
    // separators.
    QCOMPARE(shown.text,
             QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(m_dir->filePath(target)));
    QCOMPARE(shown.title, QStringLiteral("操作提示"));
    QCOMPARE(shown.icon, UserDialogs::Icon::Warning);
    QCOMPARE(shown.buttons, UserDialogs::Buttons::Ok);
    QCOMPARE(filesInFolder(), QStringList{QStringLiteral("taken.ir")});
}

// What is saved is what there is once the user has answered: the log goes on recording while
// the dialogs are open.
void TestSaveFlow::contentIsTakenOnceTheFileIsSettled()
{
    const QString path = m_dir->filePath(QStringLiteral("host.txt"));
    writeFixtureFile(path, kOld);
    m_dialogs->chosenFiles.push_back(path);
    m_dialogs->answers.push_back(UserDialogs::Answer::Ok);
    // The outer hook only replaces itself, so m_content changes during the second dialog, the
    // replace question. The file then holding later\r\n shows the content was taken after that
    // question was answered.
    m_dialogs->whileNextDialogOpen = [this] {
        m_dialogs->whileNextDialogOpen = [this] { m_content = "later\r\n"; };
    };

    QCOMPARE(save(kLog).status, Status::Written);
    QCOMPARE(m_dialogs->messages.size(), size_t(1));
    QCOMPARE(lumetra::readWholeFile(path), QByteArray("later\r\n"));
}

// Creates a QCoreApplication only; the dialogs are scripted, so no window is shown.
QTEST_GUILESS_MAIN(TestSaveFlow)
#include "tst_save_flow.moc"

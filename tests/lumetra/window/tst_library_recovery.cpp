// A library that a termination signal finds unsaved: the recovery file it is written to, and the
// offer at the next start. In this process through the window's own steps, and with a real
// SIGTERM to real processes: the probe that stands in for the program with the same wiring, and
// the program itself.

#include "library/recovery_files.h"
#include "running_program.h"
#include "support/library_window_fixture.h"
#include "window/profile_file.h"

#include <QDir>
#include <QProcess>
#include <QUndoStack>

#include <csignal>

using lumetra::UserDialogs;
using lumetra::test::LibraryWindowFixture;
namespace control = lumetra::control;

namespace {

constexpr int kProcessTimeoutMs = 30000;
enum Choice { Open = 0, Later = 1 };

const QString kRecoveryName = QStringLiteral("recovery-2026-12-13-153012.ir");
// The fixture's recovery folder, in its own folder.
const QString kRecoveryFolder = QStringLiteral("data/Lumetra/");

QByteArray g(const QString &text)
{
    return gbk::fromUnicode(text);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// What the probe printed at its end.
struct ProbeRun
{
    int exitCode = -1;
    QList<QStringList> asked; // text, buttons
    QStringList rows;         // name|length|data
};

} // namespace

class TestLibraryRecovery : public QObject
{
    Q_OBJECT

private slots:
    void terminationWritesAnUnsavedLibrary_data();
    void terminationWritesAnUnsavedLibrary();
    void offerOpensTheRecoveredRows();
    void offerDeclined();
    void severalWaitingFilesAreOfferedOneAStart();

    void realSignalToTheProbe();
    void realProgramOffersOnceAndEndsOnASignal();

private:
    ProbeRun runProbe(const QString &dir, int answer, const QStringList &rows);
};

void TestLibraryRecovery::terminationWritesAnUnsavedLibrary_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QByteArray>("recovered");

    QTest::newRow("rows added") << QStringLiteral("add")
                                << g(QStringLiteral("Power On|4|0A0B\r\n电视\u3000关|2|"));
    QTest::newRow("nothing done") << QString() << QByteArray();
    QTest::newRow("rows saved") << QStringLiteral("add, save") << QByteArray();
    QTest::newRow("added and undone") << QStringLiteral("add, undo") << QByteArray();
}

// The recovery file holds what 保存 would write (spaces and line breaks left out of the file),
// and is written only when something would be lost; the window closes without the question and
// writes its settings.
void TestLibraryRecovery::terminationWritesAnUnsavedLibrary()
{
    QFETCH(QString, steps);
    QFETCH(QByteArray, recovered);

    LibraryWindowFixture fixture;
    QVERIFY(fixture.isReady());
    if (steps.contains(QStringLiteral("add"))) {
        fixture.setReceiveText(QStringLiteral("0A0B"));
        fixture.keyNameBox()->setText(QStringLiteral("Power On"));
        fixture.click(control::addToLibraryButton);
        fixture.setReceiveText(QStringLiteral("\r\n"));
        fixture.keyNameBox()->setText(QStringLiteral("电视\u3000关"));
        fixture.click(control::addToLibraryButton);
    }
    if (steps.contains(QStringLiteral("save"))) {
        fixture.dialogs().chosenFiles.push_back(fixture.filePath(QStringLiteral("saved")));
        fixture.click(control::saveButton);
        QCOMPARE(fixture.readFile(QStringLiteral("saved.ir")),
                 g(QStringLiteral("PowerOn|4|0A0B\r\n电视关|2|\r\n")));
    }
    if (steps.contains(QStringLiteral("undo"))) {
        fixture.panel()->undoStack()->undo();
        fixture.panel()->undoStack()->undo();
    }

    const QString written = fixture.window().closeForTermination();
    QVERIFY(!fixture.window().isVisible());
    QVERIFY(fixture.dialogs().messages.empty());
    QVERIFY(!lumetra::readProfileString(fixture.settingsPath(), g(QStringLiteral("启动窗口")),
                                        g(QStringLiteral("宽度")))
                 .isEmpty());
    if (recovered.isEmpty()) {
        QCOMPARE(written, QString());
        QCOMPARE(filesIn(fixture.recoveryFolder()), QStringList());
        return;
    }
    QCOMPARE(written, fixture.recoveryFolder() + u'/' + kRecoveryName);
    // The cells' spaces and the line break go, as 保存 leaves them out.
    QCOMPARE(contentOf(written), g(QStringLiteral("PowerOn|4|0A0B\r\n电视关|2|\r\n")));
}

// 打开 loads the file as 打开 would, one step to undo; the rows count as unsaved, as they were
// never saved to a file of the user's, and 保存 does not offer the recovery folder.
void TestLibraryRecovery::offerOpensTheRecoveredRows()
{
    LibraryWindowFixture fixture;
    QVERIFY(fixture.isReady());
    fixture.writeFile(kRecoveryFolder + kRecoveryName, "Power|4|0A0B\r\nMute|2|0C\r\n");
    fixture.sendBox()->setPlainText(QStringLiteral("0E0F"));
    fixture.dialogs().choices.push_back(Open);
    fixture.window().offerRecoveredLibrary();

    const QString aside = fixture.recoveryFolder() + QStringLiteral("/offered/") + kRecoveryName;
    QCOMPARE(fixture.dialogs().messages.size(), size_t(1));
    const auto &offer = fixture.dialogs().messages[0];
    QCOMPARE(offer.text, lumetra::recoveryOfferText(aside));
    QCOMPARE(offer.title, QStringLiteral("操作提示"));
    QCOMPARE(offer.icon, UserDialogs::Icon::Information);
    QCOMPARE(offer.choices, (QStringList{QStringLiteral("打开"), QStringLiteral("以后再说")}));
    QCOMPARE(contentOf(aside), QByteArray("Power|4|0A0B\r\nMute|2|0C\r\n"));
    QCOMPARE(filesIn(fixture.recoveryFolder()), QStringList());

    QCOMPARE(fixture.keyNames(), (QStringList{QStringLiteral("Power"), QStringLiteral("Mute")}));
    QCOMPARE(fixture.sendBox()->toPlainText(), QStringLiteral("0E0F"));
    QVERIFY(fixture.panel()->hasUnsavedChanges());
    QCOMPARE(fixture.panel()->undoAction()->text(),
             QStringLiteral("撤销 打开 “") + kRecoveryName + QStringLiteral("”"));
    fixture.panel()->undoStack()->undo();
    QCOMPARE(fixture.keyNames(), QStringList());
    QVERIFY(!fixture.panel()->hasUnsavedChanges());
    fixture.panel()->undoStack()->redo();

    fixture.dialogs().chosenFiles.push_back(fixture.filePath(QStringLiteral("remote")));
    fixture.click(control::saveButton);
    QCOMPARE(fixture.dialogs().fileRequests.back().initialPath, QString());
    QVERIFY(!fixture.panel()->hasUnsavedChanges());

    // Offered once: the next start asks nothing.
    fixture.window().offerRecoveredLibrary();
    QCOMPARE(fixture.dialogs().messages.size(), size_t(1));
}

void TestLibraryRecovery::offerDeclined()
{
    LibraryWindowFixture fixture;
    QVERIFY(fixture.isReady());
    fixture.writeFile(kRecoveryFolder + kRecoveryName, "Power|4|0A0B\r\n");
    fixture.dialogs().choices.push_back(Later);
    fixture.window().offerRecoveredLibrary();

    QCOMPARE(fixture.dialogs().messages.size(), size_t(1));
    QCOMPARE(fixture.keyNames(), QStringList());
    QVERIFY(!fixture.panel()->undoStack()->canUndo());
    QCOMPARE(filesIn(fixture.recoveryFolder()), QStringList());
    QCOMPARE(filesIn(fixture.recoveryFolder() + QStringLiteral("/offered")),
             QStringList{kRecoveryName});

    fixture.window().offerRecoveredLibrary();
    QCOMPARE(fixture.dialogs().messages.size(), size_t(1));
}

// Two windows ended at one logout leave two files: the newest is offered at the next start, the
// other at the start after, each once.
void TestLibraryRecovery::severalWaitingFilesAreOfferedOneAStart()
{
    LibraryWindowFixture fixture;
    QVERIFY(fixture.isReady());
    const QString older = QStringLiteral("recovery-2026-12-13-090000.ir");
    const QString newer = QStringLiteral("recovery-2026-12-13-100000.ir");
    fixture.writeFile(kRecoveryFolder + older, "Older|2|01\r\n");
    fixture.writeFile(kRecoveryFolder + newer, "Newer|2|02\r\n");
    const QString offered = fixture.recoveryFolder() + QStringLiteral("/offered/");

    fixture.window().offerRecoveredLibrary();
    QCOMPARE(fixture.dialogs().messages.size(), size_t(1));
    QCOMPARE(fixture.dialogs().messages[0].text, lumetra::recoveryOfferText(offered + newer));
    fixture.window().offerRecoveredLibrary();
    QCOMPARE(fixture.dialogs().messages.size(), size_t(2));
    QCOMPARE(fixture.dialogs().messages[1].text, lumetra::recoveryOfferText(offered + older));
    fixture.window().offerRecoveredLibrary();
    QCOMPARE(fixture.dialogs().messages.size(), size_t(2));
}

ProbeRun TestLibraryRecovery::runProbe(const QString &dir, int answer, const QStringList &rows)
{
    ProbeRun run;
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(LIBRARY_RECOVERY_PROBE),
                QStringList{dir + QStringLiteral("/Lumetra.ini"), dir + QStringLiteral("/Lumetra"),
                            QString::number(answer)} +
                    rows);
    if (!probe.waitForStarted(kProcessTimeoutMs))
        return run;
    // Ready: the rows are in, the offer answered, and the signal handling in place.
    QByteArray out;
    while (!out.contains("ready\n") && probe.waitForReadyRead(kProcessTimeoutMs))
        out += probe.readAllStandardOutput();
    if (!out.contains("ready\n") || !catchesSignal(probe.processId(), SIGTERM))
        return run;

    ::kill(pid_t(probe.processId()), SIGTERM);
    if (!probe.waitForFinished(kProcessTimeoutMs))
        return run;
    out += probe.readAllStandardOutput();
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    for (const QByteArray &line : out.split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if (fields.first() == QStringLiteral("asked"))
            run.asked.append(fields.mid(1));
        else if (fields.first() == QStringLiteral("row"))
            run.rows.append(fields.mid(1).join(u'|'));
    }
    return run;
}

// Three starts of the probe, each ended by SIGTERM: the first leaves the rows it added in a
// recovery file; the second is offered that file, opens it, and being ended with the rows still
// unsaved leaves a new one; the third declines that; a fourth is offered nothing.
void TestLibraryRecovery::realSignalToTheProbe()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Lumetra"));
    const QByteArray bytes = g(QStringLiteral("Power|4|0A1B\r\n音量+|8|0C0D0E0F\r\n"));

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ProbeRun first = runProbe(dir.path(), Later,
                              {QStringLiteral("Power=0A1B"), QStringLiteral("音量+=0C0D0E0F")});
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.asked.isEmpty());
    const QStringList written = filesIn(folder);
    QCOMPARE(written.size(), 1);
    const QDateTime stamp =
        QDateTime::fromString(written.first().mid(9, 17), QStringLiteral("yyyy-MM-dd-HHmmss"));
    QVERIFY2(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after,
             qPrintable(written.first()));
    QCOMPARE(written.first(), lumetra::recoveryFileName(stamp));
    QCOMPARE(contentOf(folder + u'/' + written.first()), bytes);
    QVERIFY(!lumetra::readProfileString(dir.filePath(QStringLiteral("Lumetra.ini")),
                                        g(QStringLiteral("启动窗口")), g(QStringLiteral("宽度")))
                 .isEmpty());

    const ProbeRun second = runProbe(dir.path(), Open, {});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.asked.size(), 1);
    const QString firstAside = folder + QStringLiteral("/offered/") + written.first();
    QCOMPARE(
        second.asked.first(),
        (QStringList{lumetra::recoveryOfferText(firstAside).replace(u'\n', QStringLiteral("\\n")),
                     QStringLiteral("打开|以后再说")}));
    QCOMPARE(second.rows,
             (QStringList{QStringLiteral("Power|4|0A1B"), QStringLiteral("音量+|8|0C0D0E0F")}));
    QCOMPARE(contentOf(firstAside), bytes);
    const QStringList rewritten = filesIn(folder);
    QCOMPARE(rewritten.size(), 1);
    QCOMPARE(contentOf(folder + u'/' + rewritten.first()), bytes);

    const ProbeRun third = runProbe(dir.path(), Later, {});
    QCOMPARE(third.exitCode, 0);
    QCOMPARE(third.asked.size(), 1);
    QVERIFY(third.asked.first().first().contains(
        QDir::toNativeSeparators(folder + QStringLiteral("/offered/"))));
    QVERIFY(third.rows.isEmpty());
    QCOMPARE(filesIn(folder), QStringList());

    const ProbeRun fourth = runProbe(dir.path(), Open, {});
    QCOMPARE(fourth.exitCode, 0);
    QVERIFY(fourth.asked.isEmpty());
    QCOMPARE(filesIn(folder + QStringLiteral("/offered")).size(), 2);
}

// The program itself offers a waiting file at start (it is set aside at once), and a SIGTERM
// while the offer's message box is open ends it with status 0 and its settings written.
void TestLibraryRecovery::realProgramOffersOnceAndEndsOnASignal()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString waiting = dir.filePath(QStringLiteral("Lumetra/") + kRecoveryName);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Lumetra")));
    QFile file(waiting);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Power|4|0A1B\r\n") > 0);
    file.close();

    QProcess program;
    QVERIFY(startOffscreen(program, QStringLiteral(LUMETRA_PATH), dir.path()));
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::exists(dir.filePath(QStringLiteral("Lumetra/offered/") + kRecoveryName)),
        kProcessTimeoutMs);
    QVERIFY(!QFile::exists(waiting));
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(program.processId(), SIGTERM), kProcessTimeoutMs);
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(kProcessTimeoutMs));
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.constData());
    QVERIFY2(program.exitCode() == 0, errors.constData());
    QVERIFY(!lumetra::readProfileString(dir.filePath(QStringLiteral("Lumetra.ini")),
                                        g(QStringLiteral("启动窗口")), g(QStringLiteral("宽度")))
                 .isEmpty());
    // Nothing was opened, so nothing was left unsaved.
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("Lumetra"))), QStringList());
}

QTEST_MAIN(TestLibraryRecovery)
#include "tst_library_recovery.moc"

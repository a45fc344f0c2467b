// Recovery files on disk: their names, where they are written, which one is offered and where an
// offered one goes.

#include "library/recovery_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// init gives every slot a new temporary folder, so files written in one case never show in
// another. The old folder and its contents are removed when m_dir is replaced or destroyed.
class TestRecoveryFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void nameSaysWhenItWasWritten_data();
    void nameSaysWhenItWasWritten();
    void namesSortByTime_data();
    void namesSortByTime();
    void writtenIntoAFolderMadeForIt();
    void anEarlierFileOfTheSameNameIsKept();
    void nothingWrittenWithoutAUsableFolder_data();
    void nothingWrittenWithoutAUsableFolder();
    void theNewestWaitingFileIsOffered();
    void nothingWaiting_data();
    void nothingWaiting();
    void offeredFileIsSetAsideWhole();
    void offeredFilesOfOneNameAreAllKept();
    void fileThatCannotBeMovedStaysWhereItIs();
    void offerNamesTheFile();

private:
    // Writes the bytes to a path under the temporary folder, making any missing folders first, and
    // returns the full path. The default content is one short line ending in CR LF. A failed write
    // stops the whole run with qFatal, so no case goes on with a missing file.
    QString write(const QString &relativePath, const QByteArray &bytes = "K|2|01\r\n");
    // Lists only plain files, sorted by name, in a folder under the temporary one, or in the
    // temporary folder itself when none is given. Subfolders such as offered are not listed.
    QStringList names(const QString &relativeFolder = QString()) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Builds a local date and time from its fields, which recoveryFileName is expected to show
// unchanged in the name.
QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Returns the text (missing) when the file cannot be opened, so a comparison with the expected
// bytes fails visibly instead of matching empty content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// QtTest calls init before every slot; replacing m_dir removes the previous case's folder.
void TestRecoveryFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestRecoveryFiles::write(const QString &relativePath, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QStringList TestRecoveryFiles::names(const QString &relativeFolder) const
{
    return QDir(m_dir->filePath(relativeFolder)).entryList(QDir::Files, QDir::Name);
}

// Names take the form recovery-YYYY-MM-DD-HHMMSS.ir, with every field zero-padded to a fixed
// width: 2027-01-02 03:04:05 gives recovery-2027-01-02-030405.ir.
void TestRecoveryFiles::nameSaysWhenItWasWritten_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");

    QTest::newRow("afternoon") << at(2026, 12, 13, 15, 30, 12)
                               << QStringLiteral("recovery-2026-12-13-153012.ir");
    QTest::newRow("leading zeros kept")
        << at(2027, 1, 2, 3, 4, 5) << QStringLiteral("recovery-2027-01-02-030405.ir");
    QTest::newRow("last second of a day")
        << at(2026, 12, 31, 23, 59, 59) << QStringLiteral("recovery-2026-12-31-235959.ir");
}

void TestRecoveryFiles::nameSaysWhenItWasWritten()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, name);
    QCOMPARE(lumetra::recoveryFileName(time), name);
}

// Each pair crosses a point where unpadded numbers would sort wrongly as text, such as 9 against
// 10, or where a larger field rolls over, up to the year.
void TestRecoveryFiles::namesSortByTime_data()
{
    QTest::addColumn<QDateTime>("earlier");
    QTest::addColumn<QDateTime>("later");

    QTest::newRow("one second") << at(2026, 5, 1, 9, 59, 59) << at(2026, 5, 1, 10, 0, 0);
    QTest::newRow("9 o'clock and 10 o'clock")
        << at(2026, 5, 1, 9, 0, 0) << at(2026, 5, 1, 10, 0, 0);
    QTest::newRow("day 9 and day 10") << at(2026, 5, 9, 23, 0, 0) << at(2026, 5, 10, 1, 0, 0);
    QTest::newRow("September and October") << at(2026, 9, 30, 0, 0, 0) << at(2026, 10, 1, 0, 0, 0);
    QTest::newRow("new year") << at(2026, 12, 31, 23, 59, 59) << at(2027, 1, 1, 0, 0, 0);
}

// The newest file is found by its name: the names must sort as the times do.
void TestRecoveryFiles::namesSortByTime()
{
    QFETCH(QDateTime, earlier);
    QFETCH(QDateTime, later);
    QVERIFY(lumetra::recoveryFileName(earlier) < lumetra::recoveryFileName(later));

    // The later file is written first, so taking the file written last would return the earlier
    // content instead.
    lumetra::writeRecoveryFile(m_dir->path(), later, "later\r\n");
    lumetra::writeRecoveryFile(m_dir->path(), earlier, "earlier\r\n");
    QCOMPARE(contentOf(lumetra::waitingRecoveryFile(m_dir->path())), QByteArray("later\r\n"));
}

void TestRecoveryFiles::writtenIntoAFolderMadeForIt()
{
    const QString folder = m_dir->filePath(QStringLiteral("data/Lumetra"));
    const QByteArray bytes("Power|4|0A1B\r\nMute|2|\r\n");
    // The data/Lumetra folder does not exist beforehand. writeRecoveryFile creates it, writes the
    // bytes unchanged and returns the full path, and that one file is all the folder holds
    // afterwards.
    const QString path = lumetra::writeRecoveryFile(folder, at(2026, 12, 13, 15, 30, 12), bytes);
    QCOMPARE(path, folder + QStringLiteral("/recovery-2026-12-13-153012.ir"));
    QCOMPARE(contentOf(path), bytes);
    QCOMPARE(names(QStringLiteral("data/Lumetra")),
             QStringList{QStringLiteral("recovery-2026-12-13-153012.ir")});
}

// Two windows ended by one logout in the same second: neither file replaces the other.
void TestRecoveryFiles::anEarlierFileOfTheSameNameIsKept()
{
    // Three writes with the same time give three files. The first keeps the plain name, and the
    // second and third get -2 and -3 before .ir, each with its own content.
    const QDateTime time = at(2026, 12, 13, 15, 30, 12);
    const QString first = lumetra::writeRecoveryFile(m_dir->path(), time, "first\r\n");
    const QString second = lumetra::writeRecoveryFile(m_dir->path(), time, "second\r\n");
    const QString third = lumetra::writeRecoveryFile(m_dir->path(), time, "third\r\n");
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("recovery-2026-12-13-153012.ir"));
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("recovery-2026-12-13-153012-2.ir"));
    QCOMPARE(QFileInfo(third).fileName(), QStringLiteral("recovery-2026-12-13-153012-3.ir"));
    QCOMPARE(contentOf(first), QByteArray("first\r\n"));
    QCOMPARE(contentOf(second), QByteArray("second\r\n"));
    QCOMPARE(contentOf(third), QByteArray("third\r\n"));
}

void TestRecoveryFiles::nothingWrittenWithoutAUsableFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("no folder given") << QString();
    QTest::newRow("a file stands where the folder would be") << QStringLiteral("taken");
}

// With no folder, or with a plain file in place of the folder, writeRecoveryFile returns an empty
// string and logs a warning containing "no folder". ignoreMessage makes that warning expected, so
// the case fails if it is not logged, and names() shows nothing else was written.
void TestRecoveryFiles::nothingWrittenWithoutAUsableFolder()
{
    QFETCH(QString, folder);
    write(QStringLiteral("taken"), "a file\n");
    // An empty folder is passed on as empty rather than joined to the temporary folder, which
    // would produce a real, usable path.
    const QString target = folder.isEmpty() ? folder : m_dir->filePath(folder);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no folder")));
    QCOMPARE(lumetra::writeRecoveryFile(target, at(2026, 1, 1, 0, 0, 0), "K|2|01\r\n"), QString());
    QCOMPARE(names(), QStringList{QStringLiteral("taken")});
}

void TestRecoveryFiles::theNewestWaitingFileIsOffered()
{
    // Only top-level files whose names start with recovery- and end in .ir count, and the newest
    // by name wins, so 03-02 beats 03-01 and 02-28. The .txt file and the file under offered have
    // later names, so taking either would fail the comparison.
    write(QStringLiteral("recovery-2026-03-01-080000.ir"));
    const QString newest = write(QStringLiteral("recovery-2026-03-02-070000.ir"));
    write(QStringLiteral("recovery-2026-02-28-235959.ir"));
    // Not recovery files, or offered already.
    write(QStringLiteral("remote.ir"));
    write(QStringLiteral("recovery-2026-04-01-000000.txt"));
    write(QStringLiteral("offered/recovery-2026-05-01-000000.ir"));
    QCOMPARE(lumetra::waitingRecoveryFile(m_dir->path()), newest);
}

void TestRecoveryFiles::nothingWaiting_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileThere");

    QTest::newRow("no folder given") << QString() << QString();
    QTest::newRow("folder missing") << QStringLiteral("absent") << QString();
    // The folder "." resolves to the temporary folder itself.
    QTest::newRow("empty folder") << QStringLiteral(".") << QString();
    QTest::newRow("only offered ones")
        << QStringLiteral(".") << QStringLiteral("offered/recovery-2026-05-01-000000.ir");
    QTest::newRow("a database of the user's") << QStringLiteral(".") << QStringLiteral("remote.ir");
}

void TestRecoveryFiles::nothingWaiting()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileThere);
    if (!fileThere.isEmpty())
        write(fileThere);
    // In every row waitingRecoveryFile returns an empty string: no folder, a missing folder, an
    // empty one, only files already under offered, or only a file without the recovery name.
    QCOMPARE(lumetra::waitingRecoveryFile(folder.isEmpty() ? folder : m_dir->filePath(folder)),
             QString());
}

void TestRecoveryFiles::offeredFileIsSetAsideWhole()
{
    const QByteArray bytes("Power|4|0A1B\r\n");
    const QString path = write(QStringLiteral("recovery-2026-03-01-080000.ir"), bytes);
    // The file moves into an offered folder next to it, created when needed, keeping its name and
    // bytes. The new path is returned, and afterwards nothing is waiting.
    const QString aside = lumetra::setRecoveryFileAside(path);
    QCOMPARE(aside, m_dir->filePath(QStringLiteral("offered/recovery-2026-03-01-080000.ir")));
    QCOMPARE(contentOf(aside), bytes);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(lumetra::waitingRecoveryFile(m_dir->path()), QString());
}

void TestRecoveryFiles::offeredFilesOfOneNameAreAllKept()
{
    write(QStringLiteral("offered/recovery-2026-03-01-080000.ir"), "older\r\n");
    const QString path = write(QStringLiteral("recovery-2026-03-01-080000.ir"), "newer\r\n");
    // The file already in offered keeps its name and content, and the moved one gets -2 before
    // .ir, the same numbering writeRecoveryFile uses within one second.
    const QString aside = lumetra::setRecoveryFileAside(path);
    QCOMPARE(aside, m_dir->filePath(QStringLiteral("offered/recovery-2026-03-01-080000-2.ir")));
    QCOMPARE(contentOf(aside), QByteArray("newer\r\n"));
    QCOMPARE(contentOf(m_dir->filePath(QStringLiteral("offered/recovery-2026-03-01-080000.ir"))),
             QByteArray("older\r\n"));
}

void TestRecoveryFiles::fileThatCannotBeMovedStaysWhereItIs()
{
    write(QStringLiteral("offered"), "a file where the folder would be\n");
    const QString path = write(QStringLiteral("recovery-2026-03-01-080000.ir"), "K|2|01\r\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot make")));
    // A plain file named offered blocks the folder. The move then logs a warning containing
    // "cannot make" and returns the path it was given, with the file left in place and unchanged.
    QCOMPARE(lumetra::setRecoveryFileAside(path), path);
    QCOMPARE(contentOf(path), QByteArray("K|2|01\r\n"));
}

void TestRecoveryFiles::offerNamesTheFile()
{
    const QString path = m_dir->filePath(QStringLiteral("offered/recovery-2026-03-01-080000.ir"));
    const QString text = lumetra::recoveryOfferText(path);
    // The text shows the path with native separators; the path need not exist for the text to be
    // built.
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("打开")));
}

// Creates a QCoreApplication only, with no widgets.
QTEST_GUILESS_MAIN(TestRecoveryFiles)
#include "tst_recovery_files.moc"

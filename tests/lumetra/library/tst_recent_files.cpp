/*
 * Checks the recent-files list kept by RecentFiles through its public calls. note and remove
 * change the order and what is listed, fromText and toText turn the list into UTF-8 lines and
 * back, readRecentFiles and writeRecentFiles put it on disk, and shortenedPath fits a path to a
 * width for display. Most cases are data-driven: each *_data slot fills a table, and the slot of
 * the same name fetches one row at a time and compares. The listOf helper builds every starting
 * list only through note, so each case also relies on note putting the noted path first.
 */
#include "library/recent_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using lumetra::RecentFiles;

namespace {

// Notes the paths from last to first because note puts each one at the front. For {"/a.ir",
// "/b.ir"} it notes /b.ir and then /a.ir, which gives paths() == {"/a.ir", "/b.ir"}. A starting
// list must hold only paths that note accepts, or it will not come back as given.
RecentFiles listOf(const QStringList &paths)
{
    RecentFiles files;
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        files.note(*it);
    return files;
}

// /f1.ir, /f2.ir, ...
QStringList numbered(int first, int last)
{
    QStringList paths;
    // Both ends are included: numbered(2, 8) gives the seven paths /f2.ir to /f8.ir, and a first
    // greater than last gives an empty list.
    for (int i = first; i <= last; ++i)
        paths.append(QStringLiteral("/f%1.ir").arg(i));
    return paths;
}

} // namespace

// QtTest runs the private slots in declaration order, and each foo_data slot supplies the rows for
// the foo slot that follows it.
class TestRecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void note_data();
    void note();
    void remove();
    void fromText_data();
    void fromText();
    void textRoundTrip();
    void fileReadAndWritten();
    void largeFileReadInItsWholeLines();
    void shortened_data();
    void shortened();
};

// Each row gives the list before, the path noted, the list expected after, and whether note
// reports a change. A path that is already first returns false. Paths are compared after cleaning
// but with letter case. At most eight are kept, and the oldest is dropped. Relative, empty and
// line-break paths are refused and leave the list untouched.
void TestRecentFiles::note_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("noted");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("changed");

    QTest::newRow("into an empty list")
        << QStringList{} << QStringLiteral("/a/remote.ir") << QStringList{"/a/remote.ir"} << true;
    QTest::newRow("a new one comes first")
        << QStringList{"/a.ir", "/b.ir"} << QStringLiteral("/c.ir")
        << QStringList{"/c.ir", "/a.ir", "/b.ir"} << true;
    QTest::newRow("one in the list moves to the front, once")
        << QStringList{"/a.ir", "/b.ir", "/c.ir"} << QStringLiteral("/c.ir")
        << QStringList{"/c.ir", "/a.ir", "/b.ir"} << true;
    QTest::newRow("the first again changes nothing")
        << QStringList{"/a.ir", "/b.ir"} << QStringLiteral("/a.ir") << QStringList{"/a.ir", "/b.ir"}
        << false;
    // The noted spelling /s/./x/..//b.ir cleans to /s/b.ir, so the existing entry moves to the
    // front instead of a second one being added, and the list afterwards holds /s/b.ir.
    QTest::newRow("one path named another way is the same file")
        << QStringList{"/a.ir", "/s/b.ir"} << QStringLiteral("/s/./x/..//b.ir")
        << QStringList{"/s/b.ir", "/a.ir"} << true;
    QTest::newRow("eight are kept")
        << numbered(2, 8) << QStringLiteral("/f1.ir") << numbered(1, 8) << true;
    // numbered(2, 9) already holds eight paths, so noting /f1.ir makes nine, and /f9.ir, the last,
    // is dropped.
    QTest::newRow("the ninth pushes the oldest out")
        << numbered(2, 9) << QStringLiteral("/f1.ir") << numbered(1, 8) << true;
    QTest::newRow("one of eight moved up keeps all eight")
        << numbered(1, 8) << QStringLiteral("/f8.ir") << QStringList{"/f8.ir"} + numbered(1, 7)
        << true;
    QTest::newRow("letter case makes another file")
        << QStringList{"/a.ir"} << QStringLiteral("/A.ir") << QStringList{"/A.ir", "/a.ir"} << true;
    QTest::newRow("a relative path is not noted")
        << QStringList{"/a.ir"} << QStringLiteral("b.ir") << QStringList{"/a.ir"} << false;
    // The list is written one path per line, as textRoundTrip shows, so a path containing a line
    // break could not be read back as one entry.
    QTest::newRow("nor one with a line break")
        << QStringList{"/a.ir"} << QStringLiteral("/b\n.ir") << QStringList{"/a.ir"} << false;
    QTest::newRow("nor an empty one")
        << QStringList{"/a.ir"} << QString() << QStringList{"/a.ir"} << false;
    QTest::newRow("Chinese names") << QStringList{"/a.ir"} << QStringLiteral("/工程/会议室.ir")
                                   << QStringList{"/工程/会议室.ir", "/a.ir"} << true;
}

// The starting list is compared first, so that a failure in listOf is not taken for a failure in
// note.
void TestRecentFiles::note()
{
    QFETCH(QStringList, before);
    QFETCH(QString, noted);
    QFETCH(QStringList, after);
    QFETCH(bool, changed);

    RecentFiles files = listOf(before);
    QCOMPARE(files.paths(), before);
    QCOMPARE(files.note(noted), changed);
    QCOMPARE(files.paths(), after);
}

// remove returns true only when the path was listed. A second remove of /b.ir returns false, and
// removing the other two leaves an empty list.
void TestRecentFiles::remove()
{
    RecentFiles files = listOf({"/a.ir", "/b.ir", "/c.ir"});
    QVERIFY(files.remove(QStringLiteral("/b.ir")));
    QCOMPARE(files.paths(), QStringList({"/a.ir", "/c.ir"}));
    QVERIFY(!files.remove(QStringLiteral("/b.ir")));
    QVERIFY(files.remove(QStringLiteral("/a.ir")));
    QVERIFY(files.remove(QStringLiteral("/c.ir")));
    QVERIFY(files.paths().isEmpty());
}

// Rows give raw bytes as read from disk and the paths the list should hold. Each line is judged on
// its own: a trailing CR is dropped, and empty, relative, control-character, non-UTF-8, repeated
// (after cleaning) and over-long lines are skipped. Only the first eight accepted paths count.
void TestRecentFiles::fromText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("paths");

    // Exactly longestPathBytes bytes: the slash plus longestPathBytes - 1 x's. The row "a longer
    // line is skipped" appends one more x to make it a byte too long.
    const QByteArray longest = "/" + QByteArray(RecentFiles::longestPathBytes - 1, 'x');
    QTest::newRow("lines ended by LF")
        << QByteArray("/a.ir\n/b.ir\n") << QStringList{"/a.ir", "/b.ir"};
    QTest::newRow("lines ended by CR LF, the last without")
        << QByteArray("/a.ir\r\n/b.ir") << QStringList{"/a.ir", "/b.ir"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("empty lines are skipped")
        << QByteArray("\n\n/a.ir\n\r\n\n/b.ir\n") << QStringList{"/a.ir", "/b.ir"};
    QTest::newRow("UTF-8 names") << QByteArray("/\xE5\xB7\xA5\xE7\xA8\x8B/x.ir\n")
                                 << QStringList{QStringLiteral("/工程/x.ir")};
    QTest::newRow("a line that is not UTF-8 is skipped (GBK)")
        << QByteArray("/\xB9\xA4\xB3\xCC/x.ir\n/b.ir\n") << QStringList{"/b.ir"};
    QTest::newRow("a relative path is skipped")
        << QByteArray("a.ir\n./b.ir\n/c.ir\n") << QStringList{"/c.ir"};
    // The explicit size 30 keeps the embedded NUL and everything after it, because a QByteArray
    // built from a bare char pointer stops at the first NUL.
    QTest::newRow("control characters are skipped")
        << QByteArray("/a\tb.ir\n/c\0d.ir\n/x\ry.ir\n/e.ir\n", 30) << QStringList{"/e.ir"};
    QTest::newRow("the same path again is skipped, also named another way")
        << QByteArray("/a.ir\n/b.ir\n/a.ir\n//b.ir\n") << QStringList{"/a.ir", "/b.ir"};
    QTest::newRow("the longest path is taken")
        << longest + "\n/b.ir\n"
        << QStringList{QString::fromLatin1(longest), "/b.ir"};
    QTest::newRow("a longer line is skipped") << longest + "x\n/b.ir\n" << QStringList{"/b.ir"};
    QTest::newRow("the first eight are kept")
        << numbered(1, 12).join(QLatin1Char('\n')).toUtf8() << numbered(1, 8);
    // Skipped lines do not count toward the eight: x is relative, the empty line is skipped, and
    // the second /f1.ir is a repeat, so /f1.ir to /f8.ir are kept.
    QTest::newRow("eight after the skipped lines")
        << ("x\n\n/f1.ir\n/f1.ir\n" + numbered(2, 12).join(QLatin1Char('\n')).toUtf8())
        << numbered(1, 8);
    // The size 16 keeps the NUL bytes inside the array.
    QTest::newRow("a text that is no list at all")
        << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << QStringList{};
}

void TestRecentFiles::fromText()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, paths);

    QCOMPARE(RecentFiles::fromText(text).paths(), paths);
}

// toText writes each path in UTF-8 followed by a bare LF, in list order, and keeps spaces as they
// are. Reading that text back must give a list equal under RecentFiles' operator==.
void TestRecentFiles::textRoundTrip()
{
    const RecentFiles files = listOf({QStringLiteral("/工程/会议室.ir"), "/a b/c.ir", "/d.ir"});
    QCOMPARE(files.toText(), QStringLiteral("/工程/会议室.ir\n/a b/c.ir\n/d.ir\n").toUtf8());
    QCOMPARE(RecentFiles::fromText(files.toText()), files);
}

// A missing file, an empty path and a folder each read as an empty list. writeRecentFiles returns
// false when the folder does not exist, and true after a write whose contents read back equal.
void TestRecentFiles::fileReadAndWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Lumetra-recent.txt"));
    QVERIFY(lumetra::readRecentFiles(path).paths().isEmpty());
    QVERIFY(lumetra::readRecentFiles(QString()).paths().isEmpty());

    const RecentFiles files = listOf({"/a.ir", QStringLiteral("/工程/b.ir")});
    QVERIFY(lumetra::writeRecentFiles(path, files));
    QCOMPARE(lumetra::readRecentFiles(path), files);
    QVERIFY(
        !lumetra::writeRecentFiles(dir.filePath(QStringLiteral("no/such/folder/x.txt")), files));
    // A folder where the file should be reads as nothing.
    QVERIFY(lumetra::readRecentFiles(dir.path()).paths().isEmpty());
}

// A file of megabytes (one line of them, say) is read only at its start, and a line cut there
// is not taken for a path.
void TestRecentFiles::largeFileReadInItsWholeLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Lumetra-recent.txt"));

    // filler is longestFileRead - 13 x's plus LF, so start, with its 6 bytes of "/a.ir\n", comes
    // to longestFileRead - 6, as the next line checks. The 6 bytes "/b.ir\n" then end exactly at
    // byte longestFileRead.
    const QByteArray filler = QByteArray(RecentFiles::longestFileRead - 13, 'x') + '\n';
    const QByteArray start = "/a.ir\n" + filler;
    QCOMPARE(start.size(), RecentFiles::longestFileRead - 6);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // "/b.ir\n" ends with the last byte read, "/c.ir" runs over it, and megabytes follow.
    file.write(start + "/b.ir\n/c.ir\n" + QByteArray(4 << 20, '\n') + "/d.ir\n");
    file.close();
    // The filler line has no leading slash, so it is skipped as relative, and only the two short
    // paths before the limit are taken.
    QCOMPARE(lumetra::readRecentFiles(path).paths(), QStringList({"/a.ir", "/b.ir"}));

    // A single line of megabytes gives nothing, and is not held.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 8 << 20 bytes of y follow the slash, so the part read ends inside this one line, and even
    // /a.ir after it is never reached.
    file.write("/" + QByteArray(8 << 20, 'y') + "\n/a.ir\n");
    file.close();
    QVERIFY(lumetra::readRecentFiles(path).paths().isEmpty());
}

// Rows give a path, the home folder, the most characters allowed, and the text shown. Home becomes
// ~ only when it is a whole leading folder other than /. If the result is still longer than max,
// the folder part is cut at its end and marked with …, and the file name is kept whole.
void TestRecentFiles::shortened_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");

    QTest::newRow("short, outside home")
        << QStringLiteral("/srv/ir/tv.ir") << QStringLiteral("/home/li") << 60
        << QStringLiteral("/srv/ir/tv.ir");
    QTest::newRow("home as ~") << QStringLiteral("/home/li/ir/tv.ir") << QStringLiteral("/home/li")
                               << 60 << QStringLiteral("~/ir/tv.ir");
    QTest::newRow("a folder beginning like home is not home")
        << QStringLiteral("/home/lily/tv.ir") << QStringLiteral("/home/li") << 60
        << QStringLiteral("/home/lily/tv.ir");
    QTest::newRow("a root home is no abbreviation")
        << QStringLiteral("/ir/tv.ir") << QStringLiteral("/") << 60 << QStringLiteral("/ir/tv.ir");
    QTest::newRow("exactly as long as allowed") << QStringLiteral("/abcdefghij/tv.ir") << QString()
                                                << 17 << QStringLiteral("/abcdefghij/tv.ir");
    // /abcdefghijk/tv.ir is 18 characters, one over 17. The folder part loses two letters and
    // gains the one-character …, so /abcdefghi…/tv.ir is exactly 17.
    QTest::newRow("one longer: cut in the middle, the file name whole")
        << QStringLiteral("/abcdefghijk/tv.ir") << QString() << 17
        << QStringLiteral("/abcdefghi…/tv.ir");
    // Even …/ plus the file name exceeds 10, so every folder is dropped, but the name itself is
    // never cut.
    QTest::newRow("a file name longer than allowed stays whole")
        << QStringLiteral("/a/b/a-very-long-file-name.ir") << QString() << 10
        << QStringLiteral("…/a-very-long-file-name.ir");
    // With ~ for /home/li the path is 39 characters. ~/sites/hotel/flo (17) plus … plus /tv.ir (6)
    // gives exactly 24.
    QTest::newRow("home and cut together")
        << QStringLiteral("/home/li/sites/hotel/floor3/meeting-room/tv.ir")
        << QStringLiteral("/home/li") << 24 << QStringLiteral("~/sites/hotel/flo…/tv.ir");
}

void TestRecentFiles::shortened()
{
    QFETCH(QString, path);
    QFETCH(QString, home);
    QFETCH(int, max);
    QFETCH(QString, shown);

    QCOMPARE(lumetra::shortenedPath(path, home, max), shown);
}

// Runs the slots without creating an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestRecentFiles)
#include "tst_recent_files.moc"

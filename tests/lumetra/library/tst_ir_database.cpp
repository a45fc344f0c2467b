/*
 * Tests the IR library's file format and its disk access. Splitting on a delimiter must not break
 * GBK two-byte characters. Parsing turns each line into an entry of key name, length and data, and
 * writing removes spaces and line breaks from the fields before putting the entries back. Table
 * rows fix how CR LF, lone CR, LF, empty lines, zero bytes and lead bytes are read, and further
 * tests check round trips and mixed line ends. The whole-file tests run in temporary folders: a
 * failed write must keep the old file, and failures must reach the lumetra.files log, captured
 * with LogCapture.
 */
#include "library/ir_database.h"
#include "library/whole_file.h"
#include "support/log_capture.h"

#include <QTemporaryDir>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using lumetra::IrCodeEntry;
using lumetra::test::LogCapture;

namespace {

// GBK bytes written out, so that a test's input does not depend on the source encoding.
// "\xB0\x7C" is a two-byte character whose second byte is "|"; "\xA1\xA1" the full-width space.
const QByteArray kTwoByteWithBar("\xB0\x7C");
const QByteArray kFullWidthSpace("\xA1\xA1");

IrCodeEntry entry(const QByteArray &keyName, const QByteArray &irLength, const QByteArray &irData)
{
    return IrCodeEntry{keyName, irLength, irData};
}

} // namespace

class TestIrDatabase : public QObject
{
    Q_OBJECT

private slots:
    void splitText_data();
    void splitText();
    void readIrDatabase_data();
    void readIrDatabase();
    void lineEndsGiveTheSameRows_data();
    void lineEndsGiveTheSameRows();
    void readsHostileInputInLinearTime_data();
    void readsHostileInputInLinearTime();
    void writeIrDatabase_data();
    void writeIrDatabase();
    void savedLibraryLoadsBack();
    void targetPath_data();
    void targetPath();
    void writeWholeFileReplacesContent();
    void failedWriteKeepsOldFile();
    void unreadableFileReadsEmpty();
    void fileFailuresReachTheLog_data();
    void fileFailuresReachTheLog();
};

void TestIrDatabase::splitText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("delimiter");
    QTest::addColumn<QList<QByteArray>>("segments");

    using L = QList<QByteArray>;
    QTest::newRow("three fields") << QByteArray("a|b|c") << QByteArray("|") << L{"a", "b", "c"};
    QTest::newRow("empty middle segment kept")
        << QByteArray("a||c") << QByteArray("|") << L{"a", "", "c"};
    // A trailing empty segment is dropped while inner and leading ones are kept.
    QTest::newRow("empty rest dropped") << QByteArray("a|b|") << QByteArray("|") << L{"a", "b"};
    QTest::newRow("leading delimiter gives empty first")
        << QByteArray("|b") << QByteArray("|") << L{"", "b"};
    // "||" gives two empty segments, not three, because the last one is trailing.
    QTest::newRow("only delimiters") << QByteArray("||") << QByteArray("|") << L{"", ""};
    QTest::newRow("empty text") << QByteArray() << QByteArray("|") << L{};
    QTest::newRow("no delimiter") << QByteArray("abc") << QByteArray("|") << L{"abc"};
    // Only the second bar splits.
    QTest::newRow("bar as second byte does not split")
        << (QByteArray("a") + kTwoByteWithBar + "b|c") << QByteArray("|")
        << L{QByteArray("a") + kTwoByteWithBar + "b", "c"};
    QTest::newRow("bar after a complete two-byte character splits")
        << (kTwoByteWithBar + "|x") << QByteArray("|") << L{kTwoByteWithBar, "x"};
    // A lead byte with nothing after it is kept as it is.
    QTest::newRow("lead byte at the very end")
        << QByteArray("a|\x81") << QByteArray("|") << L{"a", "\x81"};
    QTest::newRow("lines ending in CR LF give no empty last line")
        << QByteArray("one\r\ntwo\r\n") << QByteArray("\r\n") << L{"one", "two"};
    QTest::newRow("empty line between two CR LF kept")
        << QByteArray("one\r\n\r\ntwo") << QByteArray("\r\n") << L{"one", "", "two"};
    // With CR LF as the delimiter, a CR or LF on its own is an ordinary byte.
    QTest::newRow("lone CR and LF stay inside the line")
        << QByteArray("a\rb\nc\r\nd") << QByteArray("\r\n") << L{"a\rb\nc", "d"};
    // The first CR belongs to the line; the split takes the CR LF that follows it.
    QTest::newRow("CR LF split after CR")
        << QByteArray("a\r\r\nb") << QByteArray("\r\n") << L{"a\r", "b"};
}

void TestIrDatabase::splitText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, delimiter);
    QFETCH(QList<QByteArray>, segments);
    QCOMPARE(lumetra::SplitText(text, delimiter), segments);
}

void TestIrDatabase::readIrDatabase_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<IrCodeEntry>>("entries");

    using L = QList<IrCodeEntry>;
    QTest::newRow("one entry of 18 bytes")
        << QByteArray("Power|8|0A1B2C3D\r\n") << L{entry("Power", "8", "0A1B2C3D")};
    QTest::newRow("last line without CR LF")
        << QByteArray("A|2|0A\r\nB|4|0B0C") << L{entry("A", "2", "0A"), entry("B", "4", "0B0C")};
    // Fields past the third are dropped.
    QTest::newRow("four fields keep the first three")
        << QByteArray("a|b|c|d\r\n") << L{entry("a", "b", "c")};
    QTest::newRow("spaces kept as they are")
        << QByteArray(" TV |8 | 0A1B\r\n") << L{entry(" TV ", "8 ", " 0A1B")};
    // A line whose first three fields are all empty is skipped, whatever follows them.
    QTest::newRow("three empty fields and a fourth add nothing")
        << QByteArray("|||x\r\nA|2|0A\r\n") << L{entry("A", "2", "0A")};
    QTest::newRow("empty IR data loads with an empty third field")
        << QByteArray("Power|8|\r\nB|2|0B\r\n")
        << L{entry("Power", "8", ""), entry("B", "2", "0B")};
    // A line with fewer fields still loads, with the missing fields empty.
    QTest::newRow("line with one field")
        << QByteArray("Power\r\nB|2|0B\r\n") << L{entry("Power", "", ""), entry("B", "2", "0B")};
    QTest::newRow("empty line between entries adds nothing")
        << QByteArray("A|2|0A\r\n\r\nB|2|0B\r\n")
        << L{entry("A", "2", "0A"), entry("B", "2", "0B")};
    QTest::newRow("LF line ends") << QByteArray("Power|8|0A1B2C3D\nMute|4|0E0F\n")
                                  << L{entry("Power", "8", "0A1B2C3D"), entry("Mute", "4", "0E0F")};
    // Only an LF, alone or after a CR, ends a line; a lone CR stays in the data.
    QTest::newRow("lone CR stays in the line")
        << QByteArray("A|2|0A\rB\r\n") << L{entry("A", "2", "0A\rB")};
    QTest::newRow("CR before CR LF stays, LF after it ends the next line")
        << QByteArray("A|2|0A\r\r\nB|2|0B\n") << L{entry("A", "2", "0A\r"), entry("B", "2", "0B")};
    // The CR after the LF becomes the first byte of the next key name.
    QTest::newRow("CR after LF starts the next line")
        << QByteArray("A|2|0A\n\rB|2|0B") << L{entry("A", "2", "0A"), entry("\rB", "2", "0B")};
    QTest::newRow("empty line between LF ends adds nothing")
        << QByteArray("A|2|0A\n\nB|2|0B\n") << L{entry("A", "2", "0A"), entry("B", "2", "0B")};
    // The lead byte takes the LF as its second byte, so the line runs on; "B|2|0B" then falls into
    // the fourth and fifth fields and is dropped.
    QTest::newRow("lead byte before LF swallows it")
        << QByteArray("A|2|\x81\nB|2|0B\n") << L{entry("A", "2", "\x81\nB")};
    // The first 13 bytes stop after "B|2|0"; the zero byte ends the text, so "C|2|0C" is never
    // read.
    QTest::newRow("zero byte ends the text")
        << QByteArray("A|2|0A\r\nB|2|0B", 13) + QByteArray(1, '\0') + "C|2|0C\r\n"
        << L{entry("A", "2", "0A"), entry("B", "2", "0")};
    QTest::newRow("zero byte first gives nothing") << QByteArray(1, '\0') + "A|2|0A\r\n" << L{};
    QTest::newRow("two-byte character with bar in a key name")
        << (kTwoByteWithBar + "|2|0A\r\n") << L{entry(kTwoByteWithBar, "2", "0A")};
    // The CR is the second byte of a character, so the LF has no CR before it and ends the line.
    QTest::newRow("lead byte before CR swallows the CR, the LF ends the line")
        << QByteArray("A|2|\x81\r\nB|2|0B\r\n")
        << L{entry("A", "2", "\x81\r"), entry("B", "2", "0B")};
    QTest::newRow("empty file") << QByteArray() << L{};
}

void TestIrDatabase::readIrDatabase()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<IrCodeEntry>, entries);
    QCOMPARE(lumetra::readIrDatabase(file), entries);
}

void TestIrDatabase::lineEndsGiveTheSameRows_data()
{
    QTest::addColumn<QByteArray>("crLfFile");
    QTest::addColumn<qsizetype>("rows");

    QTest::newRow("three entries") << QByteArray("Power|8|0A1B2C3D\r\nMute|4|0E0F\r\n"
                                                 "TV|6|0A0B0C\r\n")
                                   << qsizetype(3);
    QTest::newRow("last line without an end")
        << QByteArray("A|2|0A\r\nB|4|0B0C\r\nC|2|0D") << qsizetype(3);
    QTest::newRow("empty lines between entries")
        << QByteArray("A|2|0A\r\n\r\nB|2|0B\r\n\r\nC|2|0C\r\n") << qsizetype(3);
    QTest::newRow("two-byte characters, a bar as second byte")
        << (kTwoByteWithBar + "|2|0A\r\n" + kFullWidthSpace + "TV|2|0B\r\nC|2|0C\r\n")
        << qsizetype(3);
    QTest::newRow("lone CR inside a line")
        << QByteArray("A|2|0A\r0B\r\nB|2|0B\r\nC|2|0C\r\n") << qsizetype(3);
    QTest::newRow("fewer than three fields")
        << QByteArray("Power|8|\r\nMute\r\nC|2|0C\r\n") << qsizetype(3);
}

// The same entries with CR LF, with LF alone and with both in one file.
void TestIrDatabase::lineEndsGiveTheSameRows()
{
    QFETCH(QByteArray, crLfFile);
    QFETCH(qsizetype, rows);

    QByteArray lfFile = crLfFile;
    // The LF copy replaces every CR LF.
    lfFile.replace("\r\n", "\n");
    QByteArray mixedFile;
    // Splitting on LF leaves each line's CR at its end.
    const QList<QByteArray> lines = crLfFile.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Every other line keeps its CR.
        mixedFile += i % 2 == 0 ? lines[i] : lines[i].chopped(lines[i].endsWith('\r') ? 1 : 0);
        // Joining puts back every LF but adds none after the last line.
        if (i + 1 < lines.size())
            mixedFile += '\n';
    }
    // This holds because every row has at least two line ends.
    QVERIFY(mixedFile != crLfFile && mixedFile != lfFile);

    const QList<IrCodeEntry> entries = lumetra::readIrDatabase(crLfFile);
    QCOMPARE(entries.size(), rows);
    QCOMPARE(lumetra::readIrDatabase(lfFile), entries);
    QCOMPARE(lumetra::readIrDatabase(mixedFile), entries);
}

void TestIrDatabase::readsHostileInputInLinearTime_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qsizetype>("entryCount");
    QTest::addColumn<qsizetype>("firstDataSize");

    // The inputs are about a megabyte or 100000 lines; only the entry count and the first entry's
    // data size are checked.
    const QByteArray megabyte(1 << 20, 'A');
    QTest::newRow("one line of a megabyte") << QByteArray("K|2|") + megabyte + "\r\n"
                                            << qsizetype(1) << megabyte.size();
    // Every field is empty, so no entry is made.
    QTest::newRow("a megabyte of delimiters")
        << QByteArray(1 << 20, '|') << qsizetype(0) << qsizetype(0);
    // Each lead byte takes the next as its second byte, and all of them end up in the data.
    QTest::newRow("a megabyte of lead bytes")
        << QByteArray("K|2|") + QByteArray(1 << 20, '\xFF') << qsizetype(1) << qsizetype(1 << 20);

    QByteArray manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += "Key" + QByteArray::number(i) + "|4|0A1B\r\n";
    QTest::newRow("100000 lines") << manyLines << qsizetype(100000) << qsizetype(4);
    QTest::newRow("100000 lines ended by LF")
        << QByteArray(manyLines).replace("\r\n", "\n") << qsizetype(100000) << qsizetype(4);
    QTest::newRow("a megabyte of LF") << QByteArray(1 << 20, '\n') << qsizetype(0) << qsizetype(0);
    // 200000 CRs become 100000 CR LF pairs, each one an empty line.
    QTest::newRow("100000 empty lines")
        << QByteArray(200000, '\r').replace("\r\r", "\r\n") << qsizetype(0) << qsizetype(0);
}

void TestIrDatabase::readsHostileInputInLinearTime()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, entryCount);
    QFETCH(qsizetype, firstDataSize);
    const QList<IrCodeEntry> entries = lumetra::readIrDatabase(file);
    QCOMPARE(entries.size(), entryCount);
    if (!entries.isEmpty())
        QCOMPARE(entries.first().irData.size(), firstDataSize);
}

void TestIrDatabase::writeIrDatabase_data()
{
    QTest::addColumn<QList<IrCodeEntry>>("entries");
    QTest::addColumn<QByteArray>("file");

    using L = QList<IrCodeEntry>;
    QTest::newRow("one entry") << L{entry("Power", "8", "0A1B2C3D")}
                               << QByteArray("Power|8|0A1B2C3D\r\n");
    // Writing removes spaces from every field and ends each row with CR LF.
    QTest::newRow("space removed from every field")
        << L{entry("Power On", " 8", "0A 1B 2C 3D ")} << QByteArray("PowerOn|8|0A1B2C3D\r\n");
    // The full-width space is removed as its two bytes together, leaving the two-byte character
    // whole.
    QTest::newRow("full-width space removed, two-byte character kept")
        << L{entry(kTwoByteWithBar + kFullWidthSpace + "TV", "4", "0A1B")}
        << (kTwoByteWithBar + "TV|4|0A1B\r\n");
    // CR LF pairs inside the data are removed, but a lone LF is kept.
    QTest::newRow("line break in IR data removed")
        << L{entry("Mute", "10", "0A1B\r\n2C3D")} << QByteArray("Mute|10|0A1B2C3D\r\n");
    QTest::newRow("lone LF stays")
        << L{entry("Mute", "4", "0A\n1B")} << QByteArray("Mute|4|0A\n1B\r\n");
    QTest::newRow("empty IR data") << L{entry("Power", "8", "")} << QByteArray("Power|8|\r\n");
    QTest::newRow("rows in order")
        << L{entry("A", "2", "0A"), entry("B", "2", "0B")} << QByteArray("A|2|0A\r\nB|2|0B\r\n");
    // No entries give an empty file, not a lone line end.
    QTest::newRow("no entries") << L{} << QByteArray();
}

void TestIrDatabase::writeIrDatabase()
{
    QFETCH(QList<IrCodeEntry>, entries);
    QFETCH(QByteArray, file);
    QCOMPARE(lumetra::writeIrDatabase(entries), file);
}

void TestIrDatabase::savedLibraryLoadsBack()
{
    const QList<IrCodeEntry> library{entry("Power", "8", "0A1B2C3D"),
                                     entry(kTwoByteWithBar, "4", "0E0F"), entry("Mute", "8", ""),
                                     entry("", "2", "0C")};
    // Reading back what was written gives the same entries, including empty data and an empty key
    // name.
    QCOMPARE(lumetra::readIrDatabase(lumetra::writeIrDatabase(library)), library);
}

void TestIrDatabase::targetPath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");

    // .ir is added unless the name already ends in .ir in any letter case.
    QTest::newRow("name without suffix") << "/tmp/remote"
                                         << "/tmp/remote.ir";
    QTest::newRow("existing .ir file") << "/tmp/remote.ir"
                                       << "/tmp/remote.ir";
    QTest::newRow("upper-case suffix") << "/tmp/remote.IR"
                                       << "/tmp/remote.IR";
    QTest::newRow("other suffix") << "/tmp/remote.txt"
                                  << "/tmp/remote.txt.ir";
    QTest::newRow("ir without dot") << "/tmp/remoteir"
                                    << "/tmp/remoteir.ir";
}

void TestIrDatabase::targetPath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QCOMPARE(lumetra::irDatabaseTargetPath(chosen), target);
}

void TestIrDatabase::writeWholeFileReplacesContent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("remote.ir");
    QVERIFY(lumetra::writeWholeFile(path, "A|2|0A\r\nB|2|0B\r\nC|2|0C\r\n"));
    // The shorter second write must leave no tail of the first.
    QVERIFY(lumetra::writeWholeFile(path, "D|2|0D\r\n"));
    QCOMPARE(lumetra::readWholeFile(path), QByteArray("D|2|0D\r\n"));
}

void TestIrDatabase::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A missing folder, a folder as the target and an empty path all fail.
    QVERIFY(!lumetra::writeWholeFile(dir.filePath("missing/remote.ir"), "A|2|0A\r\n"));
    QVERIFY(!lumetra::writeWholeFile(dir.path(), "A|2|0A\r\n"));
    QVERIFY(!lumetra::writeWholeFile(QString(), "A|2|0A\r\n"));

    // A write that fails half-way (the disk full, here a file size limit that holds for root
    // as well) leaves the old file whole and no temporary file behind.
    const QString path = dir.filePath("remote.ir");
    const QByteArray old("A|2|0A\r\n");
    QVERIFY(lumetra::writeWholeFile(path, old));
#ifdef Q_OS_UNIX
    rlimit saved{};
    // The limit is read first so that it can be put back.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process; with the signal
    // ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 64 bytes lets the old 8-byte file stand but cuts a 4096-byte write short.
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const LogCapture log;
    const bool written = lumetra::writeWholeFile(path, QByteArray(4096, 'B'));
    // The limit and the handler are restored before any check, since a failed check returns from
    // the test at once.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!written);
    // The failure reaches the developer log with the system's reason.
    const QStringList warnings = log.lines("lumetra.files", QtWarningMsg);
    // Text must follow the colon, and that text is the system's reason.
    QVERIFY2(warnings.size() == 1 && warnings.first().startsWith("cannot write " + path + ": ") &&
                 warnings.first().size() > QString("cannot write " + path + ": ").size(),
             qPrintable(log.all()));
    QCOMPARE(lumetra::readWholeFile(path), old);
    // Hidden files are listed too, so a leftover temporary file would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"remote.ir"});
#endif
}

void TestIrDatabase::unreadableFileReadsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A missing file, a folder and an empty path all read as empty.
    QCOMPARE(lumetra::readWholeFile(dir.filePath("absent.ir")), QByteArray());
    QCOMPARE(lumetra::readWholeFile(dir.path()), QByteArray());
    QCOMPARE(lumetra::readWholeFile(QString()), QByteArray());
}

void TestIrDatabase::fileFailuresReachTheLog_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("name"); // in a fresh folder; empty: the folder itself
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("debug");

    const QString none;
    QTest::newRow("writing into a missing folder") << true << "missing/remote.ir"
                                                   << "cannot open for writing" << none;
    QTest::newRow("writing over a folder") << true << ""
                                           << "cannot open for writing" << none;
    QTest::newRow("reading a folder") << false << ""
                                      << "cannot open" << none;
    // A file that is not there yet gives only a debug line "no file <path>", and no warning.
    QTest::newRow("reading a file not there is no failure")
        << false << "absent.ir" << none << "no file";
    QTest::newRow("writing a new file") << true << "remote.ir" << none << none;
}

// A file's failure goes to lumetra.files as a warning that names the file and the system's
// reason; a file that is not there yet is only a debug line.
void TestIrDatabase::fileFailuresReachTheLog()
{
    QFETCH(bool, writing);
    QFETCH(QString, name);
    QFETCH(QString, warning);
    QFETCH(QString, debug);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
    const LogCapture log;
    if (writing)
        QCOMPARE(lumetra::writeWholeFile(path, "A|2|0A\r\n"), warning.isEmpty());
    else
        QCOMPARE(lumetra::readWholeFile(path), QByteArray());

    // An empty step expects no line; otherwise it expects the step, the path and a colon.
    const auto expected = [&](const QString &step) {
        return step.isEmpty() ? QStringList()
                              : QStringList{step + QLatin1Char(' ') + path + QStringLiteral(": ")};
    };
    const auto withoutReasons = [](QStringList lines) {
        // What follows the colon is the system's own text; it must be there.
        for (QString &line : lines) {
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            // A line with nothing after the colon gets a marker, so it can never match the
            // expected text.
            if (colon < 0 || colon + 2 == line.size())
                line += QStringLiteral("(no reason)");
            else
                line.truncate(colon + 2);
        }
        return lines;
    };
    QCOMPARE(withoutReasons(log.lines("lumetra.files", QtWarningMsg)), expected(warning));
    // The debug line carries no reason, so it is compared whole.
    QCOMPARE(log.lines("lumetra.files", QtDebugMsg),
             debug.isEmpty() ? QStringList() : QStringList{debug + QLatin1Char(' ') + path});
}

QTEST_APPLESS_MAIN(TestIrDatabase)
#include "tst_ir_database.moc"

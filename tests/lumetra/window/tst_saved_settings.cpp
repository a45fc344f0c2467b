/*
 * Tests SavedSettings, which loads and saves a window's host address, port text, width and height
 * to a GBK settings file. init gives each test function a new empty folder and the path of a
 * settings file in it. The tests cover how loading parses values, which sections a save writes and
 * where it places them, and the warnings logged when a save fails. Those warnings are read through
 * LogCapture, grouped by logging category.
 */
#include "window/saved_settings.h"

#include "gbk/gbk_text.h"
#include "support/fixture_files.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using lumetra::SavedSettings;
using lumetra::test::LogCapture;

namespace {

// Encodes a QString as GBK bytes, matching the file's encoding.
QByteArray g(const QString &text)
{
    return gbk::fromUnicode(text);
}

// Returns an empty array if the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSavedSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls this before each test function. Replacing m_dir deletes the previous folder, so no
    // test sees a file left by another.
    void init();
    void load_data();
    void load();
    void loadWithoutAFile();
    void saveWritesTheFourKeysOfOneRun();
    void saveKeepsTheRestOfTheFile();
    void saveHostWritesAddressAndPortOnly();
    void aFileThatCannotBeReadIsNotReplaced();
    void aSaveThatFailsIsLogged_data();
    void aSaveThatFailsIsLogged();

private:
    // Held by pointer so that init can replace it before each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSavedSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Lumetra.ini"));
}

void TestSavedSettings::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("portText");
    QTest::addColumn<QSize>("size");

    QTest::newRow("one normal run")
        << g(QStringLiteral("[主机IP地址]\r\nIP=10.0.0.7\r\n[主机端口]\r\nPort=8081\r\n"
                            "[启动窗口]\r\n宽度=476\r\n高度=543\r\n"))
        << QByteArray("10.0.0.7") << QByteArray("8081") << QSize(476, 543);
    // Width and height that are not numbers, or are empty, read as 0, and the missing host keys
    // read as empty.
    QTest::newRow("sizes that are not numbers read as 0")
        << g(QStringLiteral("[启动窗口]\r\n宽度=abc\r\n高度=\r\n")) << QByteArray() << QByteArray()
        << QSize(0, 0);
    // The leading full-width space and blanks are skipped, full-width digits count as digits, a
    // leading '+' is accepted, and the trailing "px" is ignored.
    QTest::newRow("full-width digits and blanks")
        << g(QStringLiteral("[启动窗口]\r\n宽度=　７９０\r\n高度=  +700px\r\n")) << QByteArray()
        << QByteArray() << QSize(790, 700);
    // A negative width is read as it stands, and a height past the int range reads as INT_MAX,
    // 2147483647.
    QTest::newRow("negative and huge sizes are read as they stand (the window holds them)")
        << g(QStringLiteral("[启动窗口]\r\n宽度=-5\r\n高度=99999999999\r\n")) << QByteArray()
        << QByteArray() << QSize(-5, 2147483647);
    // The port is kept as raw bytes, not parsed as a number.
    QTest::newRow("port text kept as typed, Chinese included")
        << g(QStringLiteral("[主机端口]\r\nPort=端口\r\n")) << QByteArray()
        << g(QStringLiteral("端口")) << QSize(0, 0);
    // Lower-case "ip" and upper-case "PORT" are both found; the values are trimmed and LF breaks
    // are accepted.
    QTest::newRow("names match whatever the letter case of the key")
        << g(QStringLiteral("[主机IP地址]\nip = 192.168.1.9\n[主机端口]\nPORT=81\n"))
        << QByteArray("192.168.1.9") << QByteArray("81") << QSize(0, 0);
}

void TestSavedSettings::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, portText);
    QFETCH(QSize, size);

    lumetra::test::writeFixtureFile(m_path, file);
    SavedSettings settings;
    QVERIFY(settings.load(m_path));
    QCOMPARE(settings.address, address);
    QCOMPARE(settings.portText, portText);
    QCOMPARE(QSize(settings.width, settings.height), size);
}

// Every field starts non-empty, to show that a failed load clears all four rather than keeping
// them.
void TestSavedSettings::loadWithoutAFile()
{
    SavedSettings settings{"1.2.3.4", "9", 5, 6};
    QVERIFY(!settings.load(m_path));
    QCOMPARE(settings.address, QByteArray());
    QCOMPARE(settings.portText, QByteArray());
    QCOMPARE(settings.width, 0);
    QCOMPARE(settings.height, 0);
}

void TestSavedSettings::saveWritesTheFourKeysOfOneRun()
{
    // With no file present, a save writes the three sections in this order, with CR LF breaks.
    const SavedSettings settings{"10.0.0.7", "8081", 476, 543};
    QVERIFY(settings.save(m_path));
    QCOMPARE(readAll(m_path),
             g(QStringLiteral("[主机IP地址]\r\nIP=10.0.0.7\r\n[主机端口]\r\nPort=8081\r\n"
                              "[启动窗口]\r\n宽度=476\r\n高度=543\r\n")));

    // Loads the file back, so save and load are checked as a round trip.
    SavedSettings readBack;
    QVERIFY(readBack.load(m_path));
    QCOMPARE(readBack.address, settings.address);
    QCOMPARE(readBack.portText, settings.portText);
    QCOMPARE(readBack.width, settings.width);
    QCOMPARE(readBack.height, settings.height);
}

// The comment and the other section stay. The existing port section is updated in place, and the
// two missing sections are added after it.
void TestSavedSettings::saveKeepsTheRestOfTheFile()
{
    lumetra::test::writeFixtureFile(
        m_path, g(QStringLiteral("; 注释\r\n[其他]\r\n名称=值\r\n[主机端口]\r\nPort=1\r\n")));
    // The port text holds a break, and only "abc", the part before it, is stored.
    QVERIFY((SavedSettings{"10.0.0.8", "abc\r\n[x]", 651, 587}).save(m_path));
    QCOMPARE(
        readAll(m_path),
        g(QStringLiteral("; 注释\r\n[其他]\r\n名称=值\r\n[主机端口]\r\nPort=abc\r\n"
                         "[主机IP地址]\r\nIP=10.0.0.8\r\n[启动窗口]\r\n宽度=651\r\n高度=587\r\n")));
}

// Only the address and port sections are written; the width and height are left out.
void TestSavedSettings::saveHostWritesAddressAndPortOnly()
{
    QVERIFY((SavedSettings{"192.168.1.100", "8081", 476, 543}).saveHost(m_path));
    QCOMPARE(readAll(m_path),
             g(QStringLiteral("[主机IP地址]\r\nIP=192.168.1.100\r\n[主机端口]\r\nPort=8081\r\n")));
}

// A file that exists but cannot be read must not be replaced by the four keys alone.
void TestSavedSettings::aFileThatCannotBeReadIsNotReplaced()
{
    // A folder at the settings path is a file that exists but cannot be read.
    QVERIFY(QDir().mkpath(m_path)); // a folder where the file should be
    QVERIFY(!(SavedSettings{"1.2.3.4", "1", 1, 1}).save(m_path));
    QVERIFY(!(SavedSettings{"1.2.3.4", "1", 1, 1}).saveHost(m_path));
    // Both saves fail and the folder is still there.
    QVERIFY(QFileInfo(m_path).isDir());
}

void TestSavedSettings::aSaveThatFailsIsLogged_data()
{
    QTest::addColumn<bool>("hostOnly");
    QTest::addColumn<bool>("folderInPlace"); // else a file where the folder should be
    QTest::addColumn<QString>("settingsWarning");
    QTest::addColumn<QString>("fileWarning");

    // Each row sets which save to call, what blocks it, and the start of the expected warning in
    // each category; an empty string means no extra warning there.
    QTest::newRow("save, a folder where the file should be")
        << false << true << "left as it is: cannot read it"
        << "";
    QTest::newRow("saveHost, a folder where the file should be")
        << true << true << "left as it is: cannot read it"
        << "";
    QTest::newRow("save, a file where the folder should be") << false << false << ""
                                                             << "cannot open for writing";
    QTest::newRow("saveHost, a file where the folder should be") << true << false << ""
                                                                 << "cannot open for writing";
}

// The window ignores whether its settings were saved, and the user is told nothing; the
// developer log is, with the reason.
void TestSavedSettings::aSaveThatFailsIsLogged()
{
    QFETCH(bool, hostOnly);
    QFETCH(bool, folderInPlace);
    QFETCH(QString, settingsWarning);
    QFETCH(QString, fileWarning);

    QString path = m_path;
    if (folderInPlace) {
        QVERIFY(QDir().mkpath(path));
    } else {
        // Puts a regular file where the folder should be, so the path below it cannot be opened
        // for writing.
        lumetra::test::writeFixtureFile(m_path, "not a folder");
        path = m_path + QStringLiteral("/Lumetra.ini");
    }
    const LogCapture log;
    const SavedSettings settings{"1.2.3.4", "1", 1, 1};
    QVERIFY(!(hostOnly ? settings.saveHost(path) : settings.save(path)));

    // Each failed save ends with a "settings not saved to" line in lumetra.settings; when the file
    // could not be read, a line with the reason comes before it.
    const QStringList settingsLines = log.lines("lumetra.settings", QtWarningMsg);
    QVERIFY2(!settingsLines.isEmpty() &&
                 settingsLines.last() == QStringLiteral("settings not saved to ") + path,
             qPrintable(log.all()));
    if (!settingsWarning.isEmpty()) {
        QCOMPARE(settingsLines.size(), 2);
        QVERIFY2(settingsLines.first().startsWith(
                     QStringLiteral("settings file %1 %2 (").arg(path, settingsWarning)),
                 qPrintable(log.all()));
    } else {
        QCOMPARE(settingsLines.size(), 1);
    }
    // A failure to open for writing is reported in lumetra.files as the reason, the path and a
    // colon.
    const QStringList fileLines = log.lines("lumetra.files", QtWarningMsg);
    if (fileWarning.isEmpty()) {
        QVERIFY2(fileLines.isEmpty(), qPrintable(log.all()));
    } else {
        QCOMPARE(fileLines.size(), 1);
        QVERIFY2(fileLines.first().startsWith(fileWarning + QLatin1Char(' ') + path + ": "),
                 qPrintable(log.all()));
    }
}

QTEST_APPLESS_MAIN(TestSavedSettings)
#include "tst_saved_settings.moc"

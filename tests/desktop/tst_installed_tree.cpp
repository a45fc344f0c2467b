// The tree that `cmake --install` lays into an empty prefix: the programs, their menu entries,
// AppStream files, icons, manual pages and package documents, nothing of the tests or the
// benchmarks, files that refer to each other by the right names, and programs that start from
// there and end with status 0 on SIGTERM.

#include "running_program.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>

// Installs the build into a fresh temporary prefix once, in initTestCase, and every other test
// reads that tree through installed(); QTemporaryDir removes the prefix and all in it when the
// test object is destroyed.
class TestInstalledTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsExactlyTheInstalledFiles();
    void filesNameEachOther_data();
    void filesNameEachOther();
    void appStreamToolsAcceptTheTree();
    void iconsHaveTheSizeOfTheirFolder();
    void programRunsFromThePrefix_data();
    void programRunsFromThePrefix();
    void hostSimulatorRunsFromThePrefix();

private:
    // Turns a path relative to the prefix, as the path helpers build them, into an absolute path
    // inside it.
    QString installed(const QString &relativePath) const;

    QTemporaryDir m_prefix;
};

namespace {

// The install folders relative to the prefix come from compile definitions, so the expected paths
// follow the same layout the install uses.
const QString binDir = QStringLiteral(INSTALL_BINDIR);
const QString dataDir = QStringLiteral(INSTALL_DATADIR);
const QString manDir = QStringLiteral(INSTALL_MANDIR);

struct DesktopProgram
{
    QString name;
    QString id;
};

// The programs that each install a menu entry, an AppStream file, icons, a manual page and package
// documents; name is the binary and the folder under doc, id names the entry, the AppStream file
// and the icons.
const DesktopProgram desktopPrograms[] = {
    {QStringLiteral("lumetra"), QStringLiteral("org.example.centralcontrol.Lumetra")},
    {QStringLiteral("cordanex"), QStringLiteral("org.example.centralcontrol.Cordanex")},
};
// The fixed-size PNG icon folders; a scalable SVG is expected beside them.
constexpr int iconSizes[] = {32, 48, 128, 256};

QString desktopEntryPath(const DesktopProgram &program)
{
    return dataDir + QStringLiteral("/applications/") + program.id + QStringLiteral(".desktop");
}

QString metainfoPath(const DesktopProgram &program)
{
    return dataDir + QStringLiteral("/metainfo/") + program.id + QStringLiteral(".metainfo.xml");
}

QString iconPath(const QString &id, int size)
{
    // For size 48 this gives icons/hicolor/48x48/apps/<id>.png under dataDir: the first arg fills
    // both %1, the second fills %2.
    return dataDir + QStringLiteral("/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id);
}

// Every file the install must lay down and no other, relative to the prefix: the host simulator's
// binary and manual page, then per desktop program 7 files plus one PNG per size, 2 + 2 × 11 = 24
// files.
QSet<QString> expectedFiles()
{
    QSet<QString> files = {
        binDir + QStringLiteral("/lumetra-hostsim"),
        manDir + QStringLiteral("/man1/lumetra-hostsim.1.gz"),
    };
    for (const DesktopProgram &program : desktopPrograms) {
        files << binDir + u'/' + program.name << desktopEntryPath(program) << metainfoPath(program)
              << dataDir + QStringLiteral("/icons/hicolor/scalable/apps/") + program.id +
                     QStringLiteral(".svg")
              << manDir + QStringLiteral("/man1/") + program.name + QStringLiteral(".1.gz")
              << dataDir + QStringLiteral("/doc/") + program.name + QStringLiteral("/copyright")
              << dataDir + QStringLiteral("/doc/") + program.name + QStringLiteral("/changelog.gz");
        for (const int size : iconSizes)
            files << iconPath(program.id, size);
    }
    return files;
}

// The value of a key of the [Desktop Entry] group, without a locale.
QString desktopEntryValue(const QString &path, const QString &key)
{
    // An unreadable file or a key not found gives an empty string, which then fails the QCOMPARE;
    // a localised key such as Name[zh_CN] does not match Name= because its bracket comes before
    // the =.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + u'=';
    // The first line in the file that starts with key= is taken, whatever group it lies in.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

// The texts of the elements of an XML file that carry the given name.
QStringList elementTexts(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    QXmlStreamReader xml(&file);
    // atEnd is also true once the reader hits an error, so a broken file ends the loop with what
    // was read so far; readElementText reads each match up to its end tag.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            texts << xml.readElementText();
    }
    return texts;
}

} // namespace

QString TestInstalledTree::installed(const QString &relativePath) const
{
    return m_prefix.filePath(relativePath);
}

void TestInstalledTree::initTestCase()
{
    // Runs cmake --install for the build folder into the empty prefix, waiting up to two minutes;
    // on failure cmake's combined output is the message, and QtTest skips every other test of the
    // class.
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(CMAKE_COMMAND_PATH),
                  {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                   QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    const QByteArray output = install.readAllStandardOutput() + install.readAllStandardError();
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             output.constData());
}

void TestInstalledTree::holdsExactlyTheInstalledFiles()
{
    QSet<QString> found;
    // Hidden files are listed too, so a stray dot file also counts as unexpected; paths are made
    // relative to the prefix to compare with expectedFiles.
    QDirIterator files(m_prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << QDir(m_prefix.path()).relativeFilePath(files.next());

    const QSet<QString> expected = expectedFiles();
    QStringList missing = (expected - found).values();
    QStringList unexpected = (found - expected).values();
    // Sorting gives both lists a stable order in the failure message.
    missing.sort();
    unexpected.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    // Test programs, benchmarks, fuzzers and libraries stay in the build tree.
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u' ')));

    // The set comparison says nothing of permissions, so each of the three binaries is checked for
    // the executable bit.
    for (const QString &program :
         {QStringLiteral("lumetra"), QStringLiteral("cordanex"), QStringLiteral("lumetra-hostsim")})
        QVERIFY(QFileInfo(installed(binDir + u'/' + program)).isExecutable());
}

void TestInstalledTree::filesNameEachOther_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    for (const DesktopProgram &program : desktopPrograms)
        QTest::newRow(qPrintable(program.name)) << program.name << program.id;
}

void TestInstalledTree::filesNameEachOther()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    const DesktopProgram program{name, id};

    // The menu starts the installed program and finds its icon in the theme.
    const QString entry = installed(desktopEntryPath(program));
    // Exec must be the bare program name, with no path and no arguments, and Icon the id alone, as
    // a theme name.
    QCOMPARE(desktopEntryValue(entry, QStringLiteral("Exec")), name);
    QCOMPARE(desktopEntryValue(entry, QStringLiteral("Icon")), id);

    // Software centres tie the AppStream file to the menu entry and the programs it provides.
    const QString metainfo = installed(metainfoPath(program));
    // elementTexts matches an element name at any depth, so an extra id or launchable anywhere in
    // the file would lengthen the list and fail the comparison.
    QCOMPARE(elementTexts(metainfo, QStringLiteral("id")), QStringList{id});
    QCOMPARE(elementTexts(metainfo, QStringLiteral("launchable")),
             QStringList{id + QStringLiteral(".desktop")});
    // The program's own binary must be among those the AppStream file names, and every binary
    // named must exist in the installed bin folder.
    const QStringList binaries = elementTexts(metainfo, QStringLiteral("binary"));
    QVERIFY(binaries.contains(name));
    for (const QString &binary : binaries)
        QVERIFY2(QFileInfo::exists(installed(binDir + u'/' + binary)), qPrintable(binary));
}

void TestInstalledTree::appStreamToolsAcceptTheTree()
{
    // As a software centre's indexer reads it: every AppStream file valid and its menu entry
    // beside it.
    QProcess validator;
    // --no-net keeps the validator offline; any nonzero exit fails the test with the tool's output
    // as the message.
    validator.start(QStringLiteral(APPSTREAMCLI_PATH),
                    {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                     QStringLiteral("--strict"), m_prefix.path()});
    QVERIFY(validator.waitForFinished(60000));
    const QByteArray output = validator.readAllStandardOutput() + validator.readAllStandardError();
    QVERIFY2(validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0,
             output.constData());
}

void TestInstalledTree::iconsHaveTheSizeOfTheirFolder()
{
    for (const DesktopProgram &program : desktopPrograms) {
        for (const int size : iconSizes) {
            // A missing or unreadable file gives a null image of size 0x0, which fails the size
            // check with the path in the message; each icon must also have an alpha channel.
            const QImage icon(installed(iconPath(program.id, size)));
            QVERIFY2(icon.size() == QSize(size, size), qPrintable(iconPath(program.id, size)));
            QVERIFY(icon.hasAlphaChannel());
        }
    }
}

void TestInstalledTree::programRunsFromThePrefix_data()
{
    QTest::addColumn<QString>("name");
    for (const DesktopProgram &program : desktopPrograms)
        QTest::newRow(qPrintable(program.name)) << program.name;
}

void TestInstalledTree::programRunsFromThePrefix()
{
    QFETCH(QString, name);

    // Each row gets its own temporary folder for startOffscreen, removed when the row ends.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcess process;
    QVERIFY(startOffscreen(process, installed(binDir + u'/' + name), config.path()));
    // SIGTERM is sent only once catchesSignal holds, up to 30 seconds; sent earlier, it could meet
    // the default action, which ends the process by the signal and gives a crash exit instead of
    // status 0.
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(process.processId(), SIGTERM), 30000);
    process.terminate();
    QVERIFY(process.waitForFinished(30000));
    const QByteArray errors = process.readAllStandardError();
    // Both checks print what the program wrote to standard error.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, errors.constData());
    QVERIFY2(process.exitCode() == 0, errors.constData());
}

void TestInstalledTree::hostSimulatorRunsFromThePrefix()
{
    QProcess simulator;
    // With port 0 the listening line is matched with any port number, not a fixed one.
    simulator.start(installed(binDir + QStringLiteral("/lumetra-hostsim")),
                    {QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(simulator.waitForStarted());
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:\\d+"));
    QString log;
    // Output arrives in pieces, so each retry appends what has come so far to log before matching;
    // the comma operator makes the match result the value checked.
    QTRY_VERIFY_WITH_TIMEOUT((log += QString::fromUtf8(simulator.readAllStandardOutput()),
                              listening.match(log).hasMatch()),
                             30000);
    // Only the start-up is under test here, so kill ends the simulator without checking how it
    // exits.
    simulator.kill();
    QVERIFY(simulator.waitForFinished());
}

// No GUI application object is needed: the programs under test run as separate processes.
QTEST_GUILESS_MAIN(TestInstalledTree)
#include "tst_installed_tree.moc"

/*
 * Tests the byte-level settings-file functions: profileValue reads one key from file content,
 * withProfileValue returns that content with one key set, and readProfileString and
 * writeProfileString do the same on a file on disk. Most cases are table rows whose section names
 * and values are GBK bytes built from UTF-16 literals by g. The write rows compare the whole
 * output with the expected bytes and then read the key back, so every write is also a read test.
 * The disk tests cover creating a file, failures on bad paths, and a write that fails part of the
 * way.
 */
#include "gbk/gbk_text.h"
#include "window/profile_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace lumetra;

namespace {

// Encodes a UTF-16 literal as GBK bytes, the encoding the settings file is written in.
QByteArray g(const char16_t *text)
{
    return gbk::fromUnicode(QString::fromUtf16(text));
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void readsOneKey_data();
    void readsOneKey();
    void writeChangesOnlyItsLine_data();
    void writeChangesOnlyItsLine();
    void valueIsWrittenAsOneLine_data();
    void valueIsWrittenAsOneLine();
    void linesOfEveryLength();
    void writesTheSettingsFileOfOneRun();
    void fileErrors();
    void failedWriteKeepsTheOldFile();
};

void TestProfileFile::readsOneKey_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    // One CR LF file shared by the first three rows: the key is looked up only inside its own
    // section.
    const QByteArray settings = g(u"[主机IP地址]\r\nIP=10.0.0.7\r\n[主机端口]\r\nPort=8081\r\n");
    QTest::newRow("GBK section") << settings << g(u"主机端口") << QByteArray("Port")
                                 << QByteArray("8081");
    QTest::newRow("key of another section")
        << settings << g(u"主机端口") << QByteArray("IP") << QByteArray();
    QTest::newRow("missing section") << settings << g(u"启动窗口") << g(u"宽度") << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QByteArray("a") << QByteArray("b")
                                << QByteArray();
    // Section and key names match with ASCII letters folded, so "HOST" finds "[Host]" and "PORT"
    // finds "port".
    QTest::newRow("ASCII case ignored") << QByteArray("[Host]\r\nport=1\r\n") << QByteArray("HOST")
                                        << QByteArray("PORT") << QByteArray("1");
    // 81 41 and 81 61 are two different characters, not one letter in two cases.
    QTest::newRow("second byte not folded")
        << QByteArray("[\x81\x61]\r\nk=1\r\n") << QByteArray("\x81\x41") << QByteArray("k")
        << QByteArray();
    // A 0x5D byte that is the second byte of a character must not be taken as the ']' that closes
    // the section name.
    QTest::newRow("']' as a second byte")
        << QByteArray("[\x81\x5D\x81\x5D]\r\nk=2\r\n") << QByteArray("\x81\x5D\x81\x5D")
        << QByteArray("k") << QByteArray("2");
    // Spaces and tabs around the brackets, the name, the '=' and the value are trimmed, but the
    // space inside "v w" is kept.
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ s ]  \r\n  k  =  v w \t\r\n") << QByteArray("s") << QByteArray("k")
        << QByteArray("v w");
    QTest::newRow("LF breaks, no final break")
        << QByteArray("[s]\nx=0\nk=abc") << QByteArray("s") << QByteArray("k") << QByteArray("abc");
    // When a key appears twice in one section, the first line wins.
    QTest::newRow("first of two equal keys")
        << QByteArray("[s]\r\nk=1\r\nk=2\r\n") << QByteArray("s") << QByteArray("k")
        << QByteArray("1");
    // A line starting with ';' is a comment, so asking for the key ";k" finds nothing.
    QTest::newRow("comment is no key")
        << QByteArray("[s]\r\n;k=1\r\n") << QByteArray("s") << QByteArray(";k") << QByteArray();
    QTest::newRow("empty value") << QByteArray("[s]\r\nk=\r\n") << QByteArray("s")
                                 << QByteArray("k") << QByteArray();

    // The value is maxProfileValueSize - 1 ASCII bytes followed by two encoded characters, so the
    // limit falls inside the first character, and that character is dropped whole instead of being
    // split.
    const QByteArray longValue = QByteArray(maxProfileValueSize - 1, 'a') + g(u"码码");
    QTest::newRow("long value cut before a split character")
        << QByteArray("[s]\r\nk=" + longValue + "\r\n") << QByteArray("s") << QByteArray("k")
        << QByteArray(maxProfileValueSize - 1, 'a');
    // Plain ASCII bytes with no final line break: the value is cut at exactly maxProfileValueSize
    // bytes.
    const QByteArray exact(maxProfileValueSize + 5, '7');
    QTest::newRow("long value cut at the limit")
        << QByteArray("[s]\r\nk=" + exact) << QByteArray("s") << QByteArray("k")
        << exact.left(maxProfileValueSize);
}

void TestProfileFile::readsOneKey()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);

    // Works on the bytes in memory, with no file involved.
    QCOMPARE(profileValue(content, section, key), expected);
}

void TestProfileFile::writeChangesOnlyItsLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    // Content written to an empty input uses CR LF breaks, including a final one.
    QTest::newRow("empty file") << QByteArray() << QByteArray("s") << QByteArray("k")
                                << QByteArray("v") << QByteArray("[s]\r\nk=v\r\n");
    // Matching ignores case, yet the rewritten line spells the key as it was passed ("K=new"). The
    // LF breaks, the comment, the blank line and section b's own k all stay as they were.
    QTest::newRow("value replaced, neighbours kept")
        << QByteArray("; top\n[a]\nk=old value\nz = 9\n\n[b]\nk=2\n") << QByteArray("A")
        << QByteArray("K") << QByteArray("new")
        << QByteArray("; top\n[a]\nK=new\nz = 9\n\n[b]\nk=2\n");
    // The new key goes right after the section's last key line, before the blank line that
    // separates it from the next section.
    QTest::newRow("new key after the section's last line")
        << QByteArray("[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("v") << QByteArray("[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n");
    // The new key is joined with a CR LF but gets no final break, like the line before it.
    QTest::newRow("new key in the last section without final break")
        << QByteArray("[a]\r\nx=1") << QByteArray("a") << QByteArray("k") << QByteArray("v")
        << QByteArray("[a]\r\nx=1\r\nk=v");
    // A break is added to close the last line first; the new section then ends with CR LF.
    QTest::newRow("new section after a file without final break")
        << QByteArray("[a]\r\nx=1") << QByteArray("b") << QByteArray("k") << QByteArray("v")
        << QByteArray("[a]\r\nx=1\r\n[b]\r\nk=v\r\n");
    QTest::newRow("unrelated sections kept byte for byte")
        << g(u"[其他]\r\n名称 = 值 \r\n;注释\r\n[主机端口]\r\nPort=1\r\n[尾]\nq=\n")
        << g(u"主机端口") << QByteArray("Port") << QByteArray("abc")
        << g(u"[其他]\r\n名称 = 值 \r\n;注释\r\n[主机端口]\r\nPort=abc\r\n[尾]\nq=\n");
    // A section header followed directly by another header still takes the key right below its
    // header.
    QTest::newRow("empty section gets its first key")
        << QByteArray("[a]\r\n[b]\r\n") << QByteArray("a") << QByteArray("k") << QByteArray("1")
        << QByteArray("[a]\r\nk=1\r\n[b]\r\n");
}

void TestProfileFile::writeChangesOnlyItsLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);

    const QByteArray written = withProfileValue(before, section, key, value);
    QCOMPARE(written, after);
    // Reads the key back from the written bytes, so every row also checks profileValue.
    QCOMPARE(profileValue(written, section, key), value);
}

// A line break in a value would end the entry and plant what follows as lines of their own.
void TestProfileFile::valueIsWrittenAsOneLine_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");

    // Each row gives the value and what is stored: the value is cut at its first CR or LF.
    QTest::newRow("a planted section") << g(u"81\n[启动窗口]\n宽度=1") << QByteArray("81");
    QTest::newRow("CR LF at the end") << QByteArray("8081\r\n") << QByteArray("8081");
    QTest::newRow("a lone CR") << QByteArray("a\rb") << QByteArray("a");
    // A break as the first byte leaves an empty value, but the key line is still written.
    QTest::newRow("a break first") << QByteArray("\nx") << QByteArray();
}

void TestProfileFile::valueIsWrittenAsOneLine()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, written);

    const QByteArray before = g(u"[主机端口]\r\nPort=8081\r\n");
    const QByteArray after = withProfileValue(before, g(u"主机端口"), "Port", value);
    QCOMPARE(after, g(u"[主机端口]\r\nPort=") + written + "\r\n");
    // The same cut applies when the key is added to an empty file.
    QCOMPARE(withProfileValue(QByteArray(), "s", "k", value), "[s]\r\nk=" + written + "\r\n");
}

// Lines from empty to well past a few dozen bytes, with both kinds of line break and blank
// lines between them: each key is found at its own line, and a write touches that line alone.
void TestProfileFile::linesOfEveryLength()
{
    // Values run from 0 to 70 bytes, so there are 71 lengths times 2 break kinds, which makes 142
    // keys.
    constexpr int longest = 70;
    // Keys "c<n>" end in CR LF and "l<n>" in LF; each has a value of n bytes.
    const QByteArray breaks[] = {"\r\n", "\n"};
    const auto key = [](int kind, int length) {
        return (kind == 0 ? "c" : "l") + QByteArray::number(length);
    };
    const auto fileWith = [&](const QByteArray &replacedKey, const QByteArray &newValue) {
        QByteArray content = "[s]\r\n";
        for (int length = 0; length <= longest; ++length) {
            for (int kind = 0; kind < 2; ++kind) {
                const QByteArray name = key(kind, length);
                content += name + '=' + (name == replacedKey ? newValue : QByteArray(length, 'v')) +
                           breaks[kind];
            }
            // After every length divisible by 5, adds a blank line holding length % 3 spaces; for
            // length 70 that is one space, so the file ends in " \r\n".
            if (length % 5 == 0)
                content += QByteArray(length % 3, ' ') + "\r\n";
        }
        return content;
    };
    // The unchanged file; fileWith(name, "x") builds the file expected after a write to name.
    const QByteArray content = fileWith({}, {});
    for (int length = 0; length <= longest; ++length) {
        for (int kind = 0; kind < 2; ++kind) {
            const QByteArray name = key(kind, length);
            QCOMPARE(profileValue(content, "s", name), QByteArray(length, 'v'));
            QCOMPARE(withProfileValue(content, "s", name, "x"), fileWith(name, "x"));
        }
    }
    // A new key goes after the last key line, before the blank line that ends the file.
    const QByteArray lastLine = key(1, longest) + '=' + QByteArray(longest, 'v') + "\n";
    QVERIFY(content.endsWith(lastLine + " \r\n"));
    // The three bytes cut off are the final " \r\n", so "new=1\r\n" goes after the last key line
    // and before that blank line.
    const qsizetype at = content.size() - 3;
    QCOMPARE(withProfileValue(content, "s", "new", "1"),
             content.first(at) + "new=1\r\n" + content.sliced(at));
}

void TestProfileFile::writesTheSettingsFileOfOneRun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Lumetra.ini"));
    QVERIFY(!QFile::exists(path));

    // The file does not exist yet, so the first write creates it.
    QVERIFY(writeProfileString(path, g(u"主机IP地址"), "IP", "10.0.0.7"));
    QVERIFY(writeProfileString(path, g(u"主机端口"), "Port", "8081"));
    QCOMPARE(readAll(path), g(u"[主机IP地址]\r\nIP=10.0.0.7\r\n[主机端口]\r\nPort=8081\r\n"));

    QVERIFY(writeProfileString(path, g(u"主机IP地址"), "IP", "10.0.0.8"));
    // Writing a value the key already holds leaves the file as it was.
    QVERIFY(writeProfileString(path, g(u"主机端口"), "Port", "8081"));
    // Sections not yet in the file are added at its end, in the order of the writes.
    QVERIFY(writeProfileString(path, g(u"启动窗口"), g(u"宽度"), "476"));
    QVERIFY(writeProfileString(path, g(u"启动窗口"), g(u"高度"), "543"));
    QCOMPARE(readAll(path), g(u"[主机IP地址]\r\nIP=10.0.0.8\r\n[主机端口]\r\nPort=8081\r\n"
                              u"[启动窗口]\r\n宽度=476\r\n高度=543\r\n"));
    QCOMPARE(readProfileString(path, g(u"启动窗口"), g(u"高度")), QByteArray("543"));
}

void TestProfileFile::fileErrors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(readProfileString(dir.filePath(QStringLiteral("missing.ini")), "s", "k"),
             QByteArray());
    // A folder where the file should be: unreadable, and not writable.
    QCOMPARE(readProfileString(dir.path(), "s", "k"), QByteArray());
    // The path is a folder, so the write fails.
    QVERIFY(!writeProfileString(dir.path(), "s", "k", "v"));
    // The folders in the path do not exist, and the write does not create them.
    QVERIFY(
        !writeProfileString(dir.filePath(QStringLiteral("no/such/folder/x.ini")), "s", "k", "v"));
}

void TestProfileFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Lumetra.ini"));
    QVERIFY(writeProfileString(path, "s", "k", "old"));
    const QByteArray before = readAll(path);

    // A file size limit makes the write fail part of the way, as a full disk would.
    rlimit saved{};
    // Keeps the current file size limit so that it can be put back after the write.
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // With SIGXFSZ ignored, going past the limit makes the write call fail instead of ending the
    // test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    // The old file is small, well under 64 bytes, but this 4000-byte value cannot fit, so the
    // write stops partway.
    const bool written = writeProfileString(path, "s", "k", QByteArray(4000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(readAll(path), before);
}

QTEST_APPLESS_MAIN(TestProfileFile)
#include "tst_profile_file.moc"

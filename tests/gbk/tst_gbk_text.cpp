/*
 * Checks the GBK text helpers against fixed rows. It covers conversion each way between QString
 * and GBK bytes, what bytes that form no GBK character turn into, and filtering a QString down to
 * characters GBK can hold. It also covers CR LF handling for the editor, character sizes, removing
 * and trimming ASCII and full-width spaces by whole characters, and TextAsRead, which keeps the
 * bytes a text was read from so that stray bytes nobody edited are written back as they came. Each
 * data function fills columns that its test function fetches by name, so a column's name and type
 * must match its QFETCH. The tests share no state and run without an application object.
 */
#include "gbk/gbk_text.h"

#include <QTest>

class TestGbkText : public QObject
{
    Q_OBJECT

private slots:
    void conversionRoundTrip_data();
    void conversionRoundTrip();
    void bytesThatAreNotGbkLeaveATrace_data();
    void bytesThatAreNotGbkLeaveATrace();
    void keepGbkCharacters_data();
    void keepGbkCharacters();
    void editorLineBreaks();
    void characterSizeNeverPassesTheEnd();
    void removeAllSpaces_data();
    void removeAllSpaces();
    void trimSpaces_data();
    void trimSpaces();
    void textAsReadGivesItsBytesBack_data();
    void textAsReadGivesItsBytesBack();
};

void TestGbkText::conversionRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << QStringLiteral("Power 0A") << QByteArray("Power 0A");
    QTest::newRow("chinese character") << QStringLiteral("中") << QByteArray("\xD6\xD0");
    QTest::newRow("full-width space") << QStringLiteral("\u3000") << QByteArray("\xA1\xA1");
    // The literal is split after the last escape because "\xFCA" would be read as one longer hex
    // escape and swallow the A; the same split recurs in the rows below.
    QTest::newRow("mixed") << QStringLiteral("按键A")
                           << QByteArray("\xB0\xB4\xBC\xFC"
                                         "A");
    // A null QString and an empty QByteArray must map to each other, and QString's comparison
    // treats null and empty as equal.
    QTest::newRow("empty") << QString() << QByteArray();
}

// Each row is checked in both directions, so a row holds only text whose bytes convert back to
// exactly that text.
void TestGbkText::conversionRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(gbk::fromUnicode(text), bytes);
    QCOMPARE(gbk::toUnicode(bytes), text);
}

// Every byte shows up as a character, so a text read in and written out again keeps its length:
// an incomplete or invalid character is U+FFFD, which is written back as '?'.
void TestGbkText::bytesThatAreNotGbkLeaveATrace_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // A one-character string, so it can be appended where a stray byte is expected.
    const QString replacement(QChar::ReplacementCharacter);
    QTest::newRow("lead byte at the end")
        << QByteArray("A\xB0") << QStringLiteral("A") + replacement;
    QTest::newRow("lead byte alone") << QByteArray("\xB0") << replacement;
    QTest::newRow("character, then a lead byte at the end")
        << QByteArray("\xD6\xD0\xD6") << QStringLiteral("中") + replacement;
    // The size 3 is passed because the literal holds a zero byte, where the one-argument
    // constructor would stop; the expected text shows the zero is not taken as the lead byte's
    // second byte.
    QTest::newRow("lead byte before a zero byte")
        << QByteArray("\xB0\0A", 3) << replacement + QChar(u'\0') + QStringLiteral("A");
}

void TestGbkText::bytesThatAreNotGbkLeaveATrace()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(gbk::toUnicode(bytes), text);
    // Only the size is compared, since the stray lead byte does not come back as the same byte.
    QCOMPARE(gbk::fromUnicode(gbk::toUnicode(bytes)).size(), bytes.size());
}

void TestGbkText::keepGbkCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Tabs and CR LF are ASCII and must survive the filter.
    QTest::newRow("ascii, controls included")
        << QStringLiteral("Power\t0A\r\n") << QStringLiteral("Power\t0A\r\n");
    QTest::newRow("chinese and full-width space")
        << QStringLiteral("按键\u3000中") << QStringLiteral("按键\u3000中");
    // The emoji is a surrogate pair in QString, and both halves must go, leaving no lone
    // surrogate.
    QTest::newRow("emoji between letters")
        << QStringLiteral("a\U0001F600b") << QStringLiteral("ab");
    QTest::newRow("no-break space") << QStringLiteral("01\u00A002") << QStringLiteral("0102");
    QTest::newRow("replacement character") << QStringLiteral("\uFFFDx") << QStringLiteral("x");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("ab");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'z' << QStringLiteral("z");
    // When nothing is left the result is expected to compare equal to an empty QString.
    QTest::newRow("only characters without a form")
        << QStringLiteral("\U0001F600\u00A0") << QString();
}

void TestGbkText::keepGbkCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString kept = gbk::keepGbkCharacters(text);
    QCOMPARE(kept, expected);
    // What is kept converts to GBK and back unchanged.
    QCOMPARE(gbk::toUnicode(gbk::fromUnicode(kept)), kept);
}

void TestGbkText::editorLineBreaks()
{
    // Each LF becomes CR LF going out, and each CR LF pair becomes one LF coming in.
    QCOMPARE(gbk::fromEditorText(QStringLiteral("12\n34\n")), QByteArray("12\r\n34\r\n"));
    QCOMPARE(gbk::toEditorText(QByteArray("12\r\n34")), QStringLiteral("12\n34"));
    // A bare CR or LF in the bytes is not a CR LF pair and stays as it is.
    QCOMPARE(gbk::toEditorText(QByteArray("a\rb")), QStringLiteral("a\rb"));
}

void TestGbkText::characterSizeNeverPassesTheEnd()
{
    // The bytes are A at offset 0, a two-byte character at offset 1 and a lead byte at offset 3
    // with nothing after it.
    const QByteArray text("A\xD6\xD0\xD6");
    QCOMPARE(gbk::characterSize(text, 0), 1);
    QCOMPARE(gbk::characterSize(text, 1), 2);
    QCOMPARE(gbk::characterSize(text, 3), 1); // a lone lead byte at the end
}

void TestGbkText::removeAllSpaces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    // Only the ASCII space and the two-byte full-width space A1 A1 count as spaces here.
    QTest::newRow("ascii spaces everywhere") << QByteArray(" 12 ab 3 ") << QByteArray("12ab3");
    QTest::newRow("full-width spaces") << QByteArray("12\xA1\xA1"
                                                     "34\xA1\xA1")
                                       << QByteArray("1234");
    // Tab, CR and LF are not spaces for this helper.
    QTest::newRow("tab and line break stay") << QByteArray("1\t2\r\n3") << QByteArray("1\t2\r\n3");
    // "\xB0\xA1" is one character whose second byte is A1: the A1 that follows it does not
    // pair with that second byte into a full-width space.
    QTest::newRow("A1 A1 across a character boundary") << QByteArray("\xB0\xA1\xA1"
                                                                     "A")
                                                       << QByteArray("\xB0\xA1\xA1"
                                                                     "A");
    // A character whose second byte is 20 keeps that byte.
    QTest::newRow("second byte 20") << QByteArray("\x81\x20 x") << QByteArray("\x81\x20x");
    // A lead byte with nothing after it is kept, while the space before it still goes.
    QTest::newRow("lone lead byte at the end") << QByteArray("1 \xA1") << QByteArray("1\xA1");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestGbkText::removeAllSpaces()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    // The rows require that a space be recognised only where a character starts, never inside a
    // two-byte character.
    QCOMPARE(gbk::RemoveAllSpaces(text), expected);
}

void TestGbkText::trimSpaces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    // Only the two ends are trimmed, for spaces of both kinds.
    QTest::newRow("ascii both ends") << QByteArray("  0A1B  ") << QByteArray("0A1B");
    QTest::newRow("inner spaces kept") << QByteArray(" T V ") << QByteArray("T V");
    QTest::newRow("full-width both ends") << QByteArray("\xA1\xA1TV\xA1\xA1") << QByteArray("TV");
    QTest::newRow("only spaces") << QByteArray(" \xA1\xA1 ") << QByteArray();
    // The last two bytes are A1 A1, but the first of them ends the character B0 A1, so nothing is
    // trimmed from the end.
    QTest::newRow("second byte A1 is not a trailing space")
        << QByteArray("\xB0\xA1\xA1") << QByteArray("\xB0\xA1\xA1");
    // The final A1 is a lone lead byte, not half a full-width space, so it stays.
    QTest::newRow("lone lead byte at the end") << QByteArray(" a\xA1") << QByteArray("a\xA1");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestGbkText::trimSpaces()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(gbk::TrimSpaces(text), expected);
}

void TestGbkText::textAsReadGivesItsBytesBack_data()
{
    // read is the bytes loaded, shown is the text after editing, and bytes is what bytesFor must
    // give for that text.
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("bytes");

    const QString stray(QChar::ReplacementCharacter);
    // A1 35 is not a GBK character: A1 reads as U+FFFD, 35 as "5".
    const QByteArray port("4\xA1"
                          "5678");
    // Unedited text gives back the read bytes, A1 included, rather than what U+FFFD would convert
    // to.
    QTest::newRow("untouched") << port << QStringLiteral("4") + stray + "5678" << port;
    // Typing elsewhere keeps the stray character's original byte.
    QTest::newRow("typed after it") << port << QStringLiteral("4") + stray + "56789"
                                    << QByteArray("4\xA1"
                                                  "56789");
    QTest::newRow("typed before it") << port << QStringLiteral("14") + stray + "5678"
                                     << QByteArray("14\xA1"
                                                   "5678");
    QTest::newRow("a digit after it deleted") << port << QStringLiteral("4") + stray + "578"
                                              << QByteArray("4\xA1"
                                                            "578");
    // Deleting the U+FFFD itself drops its byte too.
    QTest::newRow("the stray character deleted")
        << port << QStringLiteral("45678") << QByteArray("45678");
    QTest::newRow("replaced whole") << port << QStringLiteral("8081") << QByteArray("8081");
    QTest::newRow("emptied") << port << QString() << QByteArray();
    // The remaining U+FFFD sits after 1, so the A1 after 1 is kept and the one after 2 is dropped.
    QTest::newRow("one of two stray bytes deleted") << QByteArray("1\xA1"
                                                                  "2\xA1"
                                                                  "3")
                                                    << QStringLiteral("1") + stray + "23"
                                                    << QByteArray("1\xA1"
                                                                  "23");
    // The two-byte characters before the stray byte come back as read, and the trailing A1 stays
    // when text is typed after it.
    QTest::newRow("Chinese before a lead byte at the end, typed after")
        << QByteArray("\xB6\xCB\xBF\xDA\xA1") << QStringLiteral("端口") + stray + "1"
        << QByteArray("\xB6\xCB\xBF\xDA\xA1"
                      "1");
    // A U+FFFD that was not in the read text has no byte of its own and is written as
    // gbk::fromUnicode writes it.
    QTest::newRow("a stray character typed in is written as its GBK form")
        << QByteArray("8081") << QStringLiteral("80") + stray + "81" << QByteArray("80?81");
    // With nothing read, the shown text is converted in full.
    QTest::newRow("nothing read") << QByteArray() << QStringLiteral("8081") << QByteArray("8081");
}

void TestGbkText::textAsReadGivesItsBytesBack()
{
    QFETCH(QByteArray, read);
    QFETCH(QString, shown);
    QFETCH(QByteArray, bytes);

    const gbk::TextAsRead text(read);
    // text() must equal plain conversion of the read bytes, stray characters included.
    QCOMPARE(text.text(), gbk::toUnicode(read));
    QCOMPARE(text.bytesFor(shown), bytes);
}

QTEST_APPLESS_MAIN(TestGbkText)
#include "tst_gbk_text.moc"

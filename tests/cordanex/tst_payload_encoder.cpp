/*
 * Tests EncodePayload in its Ascii and Hex modes against two tables, one of accepted texts and one
 * of refused texts. An accepted text gives a valid payload with an empty message, and byteTexts
 * lists each byte as two upper-case hex digits. A refused text gives an invalid payload, one of
 * the expected:: messages and no bytes. Together the rows fix the 255-byte limit, which characters
 * Hex mode lets through, and the order of the checks. When several faults meet, an invalid
 * character is reported before length, and length before an odd digit count.
 */
#include "builder/payload_encoder.h"

#include "support/builder_texts.h"

#include <QTest>

using cordanex::EncodePayload;
using cordanex::PayloadMode;

// Needed so that PayloadMode can be a QTest column type and be read back by QFETCH.
Q_DECLARE_METATYPE(cordanex::PayloadMode)

class TestPayloadEncoder : public QObject
{
    Q_OBJECT

private slots:
    void encodes_data();
    void encodes();
    void refuses_data();
    void refuses();
    void hexDigitsCoverEveryByteValue();
};

namespace {

// Builds count copies of one byte text, for the rows at the 255-byte limit.
QList<QByteArray> repeated(const QByteArray &byteText, int count)
{
    return QList<QByteArray>(count, byteText);
}

} // namespace

void TestPayloadEncoder::encodes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PayloadMode>("mode");
    QTest::addColumn<QList<QByteArray>>("byteTexts");

    QTest::newRow("ascii letters and a space")
        << QByteArray("Ab ") << PayloadMode::Ascii << QList<QByteArray>{"41", "62", "20"};
    QTest::newRow("ascii spaces are kept")
        << QByteArray("   ") << PayloadMode::Ascii << QList<QByteArray>{"20", "20", "20"};
    QTest::newRow("ascii chinese character as its gbk bytes")
        << gbk::fromUnicode(QStringLiteral("中")) << PayloadMode::Ascii
        << QList<QByteArray>{"D6", "D0"};
    // In Ascii mode a trailing GBK lead byte is kept as a raw byte, whereas the Hex row "hex lone
    // lead byte at the end" refuses the same byte.
    QTest::newRow("ascii lone lead byte at the end")
        << QByteArray("A\xD6") << PayloadMode::Ascii << QList<QByteArray>{"41", "D6"};
    QTest::newRow("ascii control characters")
        << QByteArray("\t\r\n") << PayloadMode::Ascii << QList<QByteArray>{"09", "0D", "0A"};
    // 255 bytes is the most Ascii mode accepts; the "ascii 256 bytes" refusal row is the other
    // side of the limit.
    QTest::newRow("ascii 255 bytes")
        << QByteArray(255, 'z') << PayloadMode::Ascii << repeated("7A", 255);
    // The limit counts bytes, not characters: 127 two-byte characters and one letter make 127 × 2
    // + 1 = 255 bytes, which is accepted, while 128 characters make 256 bytes and are refused.
    QTest::newRow("ascii 127 chinese characters and a letter")
        << gbk::fromUnicode(QString(127, QChar(0x4E2D)) + QLatin1Char('A')) << PayloadMode::Ascii
        << [] {
               QList<QByteArray> texts;
               for (int i = 0; i < 127; ++i)
                   texts << "D6"
                         << "D0";
               return texts << "41";
           }();

    QTest::newRow("hex one byte") << QByteArray("0A") << PayloadMode::Hex
                                  << QList<QByteArray>{"0A"};
    QTest::newRow("hex spaced pairs")
        << QByteArray("01 A0 FF") << PayloadMode::Hex << QList<QByteArray>{"01", "A0", "FF"};
    // Spaces do not mark byte boundaries; digits are paired in the order they come, so " 1 A0F "
    // gives the digits 1A0F and the bytes 1A and 0F.
    QTest::newRow("hex pairs ignore where the spaces stand")
        << QByteArray(" 1 A0F ") << PayloadMode::Hex << QList<QByteArray>{"1A", "0F"};
    // The two bytes A1 A1, which the row names a full-width space, are skipped like an ASCII
    // space.
    QTest::newRow("hex full-width space between digits")
        << QByteArray("12\xA1\xA1"
                      "34")
        << PayloadMode::Hex << QList<QByteArray>{"12", "34"};
    // Text made only of spaces is valid with no bytes, while the "hex empty" row refuses an empty
    // text.
    QTest::newRow("hex spaces only")
        << QByteArray("  \xA1\xA1 ") << PayloadMode::Hex << QList<QByteArray>{};
    // 510 digits are 255 bytes, the Hex mode limit.
    QTest::newRow("hex 510 digits")
        << QByteArray(510, 'F') << PayloadMode::Hex << repeated("FF", 255);
    // Spaces do not count towards the limit: 765 characters of text still make only 255 bytes.
    QTest::newRow("hex 510 digits spread by spaces")
        << QByteArray("AB ").repeated(255) << PayloadMode::Hex << repeated("AB", 255);
}

void TestPayloadEncoder::encodes()
{
    QFETCH(QByteArray, text);
    QFETCH(PayloadMode, mode);
    QFETCH(QList<QByteArray>, byteTexts);

    // Each row has to pass all three checks: validity, an empty message and the exact list of byte
    // texts.
    const cordanex::EncodedPayload payload = EncodePayload(text, mode);
    QVERIFY(payload.isValid());
    QCOMPARE(payload.message, QByteArray());
    QCOMPARE(payload.byteTexts(), byteTexts);
}

void TestPayloadEncoder::refuses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PayloadMode>("mode");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("ascii empty") << QByteArray() << PayloadMode::Ascii
                                 << expected::emptyPayloadMessage();
    QTest::newRow("hex empty") << QByteArray() << PayloadMode::Hex
                               << expected::emptyPayloadMessage();
    QTest::newRow("ascii 256 bytes")
        << QByteArray(256, 'z') << PayloadMode::Ascii << expected::tooLongMessage();
    QTest::newRow("ascii 128 chinese characters")
        << gbk::fromUnicode(QString(128, QChar(0x4E2D))) << PayloadMode::Ascii
        << expected::tooLongMessage();

    // Only upper-case digits are accepted, so "0a" is refused even though it would make a valid
    // byte.
    QTest::newRow("hex lower-case digits")
        << QByteArray("0a") << PayloadMode::Hex << expected::notHexMessage();
    QTest::newRow("hex 0x prefix")
        << QByteArray("0x12") << PayloadMode::Hex << expected::notHexMessage();
    QTest::newRow("hex tab between digits")
        << QByteArray("12\t34") << PayloadMode::Hex << expected::notHexMessage();
    QTest::newRow("hex comma between digits")
        << QByteArray("12,34") << PayloadMode::Hex << expected::notHexMessage();
    QTest::newRow("hex full-width digit")
        << QByteArray("1\xA3\xB2") << PayloadMode::Hex << expected::notHexMessage();
    // A lead byte with nothing after it cannot be the two-byte space, so it is refused as a
    // non-hex character.
    QTest::newRow("hex lone lead byte at the end")
        << QByteArray("41\xA1") << PayloadMode::Hex << expected::notHexMessage();
    // A1 followed by an ASCII space is one two-byte character, not a space and a lead byte.
    QTest::newRow("hex lead byte swallowing a space")
        << QByteArray("12\xA1 34") << PayloadMode::Hex << expected::notHexMessage();
    // "ABg" also has an odd count, but the invalid character is the fault that gets reported.
    QTest::newRow("hex invalid character before odd count")
        << QByteArray("ABg") << PayloadMode::Hex << expected::notHexMessage();
    // 600 digits are past the limit, yet the invalid character at the end is still reported first.
    QTest::newRow("hex invalid character before length")
        << QByteArray(600, 'A') + 'g' << PayloadMode::Hex << expected::notHexMessage();

    // 511 digits are both odd and over the 510-digit limit; length wins, so length is checked
    // before parity.
    QTest::newRow("hex 511 digits is too long, not odd")
        << QByteArray(511, '0') << PayloadMode::Hex << expected::tooLongMessage();
    QTest::newRow("hex 512 digits")
        << QByteArray(512, '0') << PayloadMode::Hex << expected::tooLongMessage();

    QTest::newRow("hex odd digit count")
        << QByteArray("ABC") << PayloadMode::Hex << expected::oddDigitCountMessage();
    QTest::newRow("hex odd digit count across spaces")
        << QByteArray("12 34 5") << PayloadMode::Hex << expected::oddDigitCountMessage();
}

void TestPayloadEncoder::refuses()
{
    QFETCH(QByteArray, text);
    QFETCH(PayloadMode, mode);
    QFETCH(QByteArray, message);

    const cordanex::EncodedPayload payload = EncodePayload(text, mode);
    // A refusal must also leave bytes empty, not a partly decoded prefix.
    QVERIFY(!payload.isValid());
    QCOMPARE(payload.message, message);
    QVERIFY(payload.bytes.isEmpty());
}

void TestPayloadEncoder::hexDigitsCoverEveryByteValue()
{
    // Two payloads of 128 bytes each, so that every byte value passes the 255-byte limit.
    for (int first : {0, 128}) {
        QByteArray text;
        QByteArray bytes;
        // Each value becomes two zero-padded upper-case digits and a space: 10 gives "a", which
        // becomes "A" and then "0A ".
        for (int value = first; value < first + 128; ++value) {
            text += QByteArray::number(value, 16).toUpper().rightJustified(2, '0') + ' ';
            bytes += static_cast<char>(value);
        }
        const cordanex::EncodedPayload payload = EncodePayload(text, PayloadMode::Hex);
        QVERIFY2(payload.isValid(), text.constData());
        QCOMPARE(payload.bytes, bytes);
        // The trailing space added here matches the one the loop leaves after the last pair, so
        // this checks the byteTexts spelling of all 256 values.
        QCOMPARE(payload.byteTexts().join(' ') + ' ', text);
    }
}

// No QApplication is created, so the encoder is tested without a Qt application object.
QTEST_APPLESS_MAIN(TestPayloadEncoder)

#include "tst_payload_encoder.moc"

#pragma once

// GBK (code page 936) byte-string text, the form in which both tools keep every text.
// A byte of 0x80 or above starts a two-byte character; every length, position and pair
// counts bytes. Qt's text widgets hold LF for a line break, the GBK text holds CR LF.

#include <QByteArray>
#include <QString>

#include <limits>

namespace gbk {

// The conversion between Qt's text and GBK bytes. A character without a GBK form becomes
// '?'; bytes that are not valid GBK become U+FFFD on the way back, a lead byte at the very end
// (an incomplete character) included, so that no byte vanishes without a trace: each such
// byte is one U+FFFD, and fromUnicode(toUnicode(b)) has exactly as many bytes as b, each the
// byte it was or a '?' where b held no GBK character.
QByteArray fromUnicode(const QString &text);
QString toUnicode(const QByteArray &bytes);

// True when the character has a GBK form that reads back as the same character. Surrogates
// (characters beyond the basic plane) have none.
bool hasGbkForm(QChar c);

// The text without the characters that have no GBK form, so that what a box shows is exactly
// what its GBK bytes hold. A surrogate pair goes as a whole.
QString keepGbkCharacters(const QString &text);

// A text read from GBK bytes (a settings file), as a box shows it. Bytes that are not valid GBK
// show as U+FFFD, which has no GBK form to go back to, so the text alone cannot give the bytes
// back. What the box still shows of the text read stands for the bytes read: a value the user
// never touched is written back as it was read, and an edit changes only the bytes of what it
// changed.
class TextAsRead
{
public:
    TextAsRead() = default;
    explicit TextAsRead(QByteArray bytes);

    const QString &text() const { return m_text; }

    // The bytes for what the box shows now: the bytes read for its unchanged start and end, the
    // GBK form of what lies between.
    QByteArray bytesFor(const QString &shown) const;

private:
    QByteArray m_bytes;
    QString m_text;
};

// Where an edit changed a text: the length of the common end of before and after (at most
// maxEnd), then of their common start in what remains (at most maxStart). An edit that put text
// in at a caret changed only what lies between.
struct UnchangedEnds
{
    qsizetype start = 0;
    qsizetype end = 0;
};
UnchangedEnds unchangedEnds(QStringView before, QStringView after,
                            qsizetype maxStart = std::numeric_limits<qsizetype>::max(),
                            qsizetype maxEnd = std::numeric_limits<qsizetype>::max());

// The same conversion for the text of a multi-line box: LF in the widget is CR LF in the
// GBK text, and CR LF in the GBK text is LF in the widget.
QByteArray fromEditorText(const QString &text);
QString toEditorText(const QByteArray &bytes);

inline bool isLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

// Size in bytes of the character starting at pos: 2 for a lead byte with a byte after it,
// 1 otherwise (ASCII, or a lead byte at the very end, which is one incomplete character).
inline qsizetype characterSize(const QByteArray &text, qsizetype pos)
{
    return (isLeadByte(text[pos]) && pos + 1 < text.size()) ? 2 : 1;
}

// True when a space character (ASCII 20, or the full-width A1 A1) starts at pos, which must
// be the start of a character.
bool isSpaceAt(const QByteArray &text, qsizetype pos);

// The same space in Qt's text: ASCII 20 or the full-width U+3000.
inline bool isSpace(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

// The text with every space removed, scanning by GBK characters.
QByteArray RemoveAllSpaces(const QByteArray &text);

// The text without its leading and trailing spaces, scanning by GBK characters.
QByteArray TrimSpaces(const QByteArray &text);

} // namespace gbk

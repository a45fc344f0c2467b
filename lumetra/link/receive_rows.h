#pragma once

// The receive box's text and its rows as drawn, apart from the widget: where each row begins
// when the text is wrapped at a width, given how far each character moves the pen.
//
// Rows of hex digits all hold the same number of characters, so the table keeps runs of equal
// rows rather than one entry per row, and a flood of any size is a single run. The rows are
// laid out lazily: an edit only marks the rows from where it changed the text as out of date,
// and the first question about the rows (or layOut()) brings them up to date, so that a flood of
// small appends costs little more than its characters.
//
// The text is kept as appended or edited; a line break (LF) ends its row and belongs to it.

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <utility>
#include <vector>

namespace lumetra {

class ReceiveRows
{
public:
    // How far a character moves the pen: one UTF-16 unit, or a surrogate pair as one
    // character. Asked once per ASCII character when set, and once per other character when
    // first met.
    using Widths = std::function<qreal(QStringView character)>;

    // Without widths every character is 1 wide.
    explicit ReceiveRows(Widths widths = {});

    // The widths of a new font. The rows keep their starts until relayOut().
    void setWidths(Widths widths);

    const QString &text() const { return m_text; }
    // A new text; the old one goes with its capacity, and so do the table's and the positions'.
    void setText(QString text);
    // Appends at the end: the last row and what follows are laid out again, nothing before.
    void append(const QString &text);
    // Replaces the characters from start to end; the row before the edit is laid out again too,
    // as it may take in what now follows it.
    void replace(qsizetype start, qsizetype end, const QString &text);

    // Lays out every row at the given width now: for a new width or new widths.
    void relayOut(int wrapWidth);
    int wrapWidth() const { return m_wrapWidth; }

    // Brings rows that are out of date up to date; the questions below do so themselves.
    // True when there were any.
    bool layOut() const;

    qsizetype rowCount() const;
    // Where a row begins in the text.
    qsizetype rowStart(qsizetype row) const;
    // Where its text ends: before its line break, if it has one.
    qsizetype rowEnd(qsizetype row) const;
    // Where the next row begins: unlike rowEnd(), a row's line break belongs to the row.
    qsizetype rowLimit(qsizetype row) const;
    // The row a caret at the position is drawn in; a position where a wrapped row ends is the
    // start of the next.
    qsizetype rowOf(qsizetype position) const;

    // How far the character at a position moves the pen (a surrogate pair counts once, at its
    // first half).
    qreal advance(qsizetype position) const;
    // Where a position of the given row is drawn when the row begins at x = left. The end of
    // a wrapped row is the same position as the start of the next, so the row is named.
    qreal xInRow(qsizetype row, qsizetype position, qreal left = 0) const;
    // The caret position nearest to x in the row.
    qsizetype positionInRow(qsizetype row, qreal x, qreal left = 0) const;
    // The character whose cell in the row holds x, or -1 where none is drawn.
    qsizetype characterInRow(qsizetype row, qreal x, qreal left = 0) const;

    // A character's length in UTF-16 units (2 for a surrogate pair), and where the character
    // before a position begins.
    qsizetype unitLength(qsizetype position) const;
    qsizetype previousPosition(qsizetype position) const;

    // For tests and diagnostics: the bytes held for the text, the table and the positions,
    // counting what is reserved; how often rows have been laid out; how many runs the table
    // holds.
    qsizetype heldBytes() const;
    qsizetype layoutPasses() const { return m_layoutPasses; }
    qsizetype runCount() const;

private:
    // Rows that follow one another with the same length; a row's line break counts.
    struct RowRun
    {
        qsizetype firstRow = 0;
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype count = 1;
    };

    qreal advanceOf(char16_t c) const;
    bool isRegular(char16_t c) const;
    void reserveFor(qsizetype added);
    void releaseSpareCapacity();
    std::vector<qsizetype> irregularIn(qsizetype from, qsizetype to) const;
    void rebuildIrregular();
    void noteReplacement(qsizetype start, qsizetype removed, qsizetype inserted);
    qsizetype regularRowLength(int width) const;
    std::pair<qsizetype, bool> measureRow(qsizetype position, int width) const;
    qsizetype layoutRowCount() const;
    std::vector<RowRun>::const_iterator runOfRow(qsizetype row) const;
    qsizetype startOfRow(qsizetype row) const;
    void appendRun(qsizetype row, qsizetype start, qsizetype length, qsizetype count) const;
    void layOutRows(qsizetype row, qsizetype position) const;
    void layoutFromRow(qsizetype row) const;
    void markStale(qsizetype row);

    QString m_text;
    Widths m_widths;
    qreal m_asciiAdvance[128] = {};
    mutable QHash<char16_t, qreal> m_otherAdvances;
    // A character is regular when its advance is that of a hex digit and it is neither a line
    // break nor half of a surrogate pair; rows of regular characters all hold the same number
    // of them. The positions of the others, in order.
    qreal m_regularAdvance = 0;
    bool m_asciiRegular[128] = {};
    std::vector<qsizetype> m_irregular;

    // The row table: rows from m_staleRow on are out of date (-1: none are). It changes in const
    // questions, which bring the rows up to date before they answer.
    mutable std::vector<RowRun> m_runs{RowRun{}};
    mutable qsizetype m_staleRow = -1;
    int m_wrapWidth = 1;
    mutable int m_regularWidth = -1; // the width that m_regularRowLength was found for
    mutable qsizetype m_regularRowLength = 1;
    mutable qsizetype m_layoutPasses = 0;
};

} // namespace lumetra

#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <utility>
#include <vector>

namespace lumetra {

// The receive box: an editable plain-text view whose rows are laid out by the view itself, so
// that appending a run of text costs only the run. A text edit that shapes its paragraph as a
// whole relays the entire line at each append, and a host that floods the link would stall the
// window for seconds. The text is kept exactly as appended or typed; wrapping is display only.
//
// An append only appends: rows, scroll bar and painting catch up once per displayed frame, or
// earlier when something asks about the rows. Rows of hex digits all hold the same number of
// characters, so the row table keeps runs of equal rows rather than one entry per row, and a
// flood of any size is a single run.
class ReceiveView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ReceiveView(QWidget *parent = nullptr);

    QString toPlainText() const { return m_text; }
    void setPlainText(const QString &text);
    void clear() { setPlainText(QString()); }

    // Appends at the very end wherever the caret is; the caret follows to the end and the end
    // is scrolled into view.
    void appendAtEnd(const QString &text);

    qsizetype cursorPosition() const { return m_cursor; }
    void setCursorPosition(qsizetype position);
    QString selectedText() const;
    void setSelection(qsizetype start, qsizetype end);
    bool hasSelection() const { return m_anchor != m_cursor; }

    qsizetype rowCount() const;
    // Where a row begins in the text; rows are the wrapped rows as drawn.
    qsizetype rowStart(qsizetype row) const;
    // The width in pixels that rows are wrapped at, and how far the character at a position
    // moves the pen (a surrogate pair counts once, at its first half).
    int layoutWidth() const;
    qreal advanceAt(qsizetype position) const { return advance(position); }

    // For tests and diagnostics: the bytes held for the text and its rows, counting what is
    // reserved, and how often the rows have been laid out (after appends and edits at most once
    // per frame, or when asked for).
    qsizetype heldBytes() const;
    qsizetype layoutPasses() const { return m_layoutPasses; }

public slots:
    void selectAll();
    void copy() const;
    void cut();
    void paste();

signals:
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The accessibility interface reads the row table and metrics and edits through the same
    // path as typing.
    friend class ReceiveViewAccessible;

    // Rows that follow one another with the same length; a row's line break counts.
    struct RowRun
    {
        qsizetype firstRow = 0;
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype count = 1;
    };

    qreal advance(qsizetype position) const;
    qreal advanceOf(char16_t c) const;
    bool isRegular(char16_t c) const;
    qsizetype unitLength(qsizetype position) const;
    qsizetype previousPosition(qsizetype position) const;
    void updateMetrics();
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
    void ensureLayout() const;
    void ensureFrame() const;
    void showFrame();
    void relayoutAll();
    qsizetype rowOf(qsizetype position) const;
    qsizetype rowEnd(qsizetype row) const;
    qsizetype rowLimit(qsizetype row) const;
    qreal xOf(qsizetype position) const;
    qreal xInRow(qsizetype row, qsizetype position) const;
    qsizetype positionAt(const QPoint &point) const;
    qsizetype positionInRow(qsizetype row, qreal x) const;
    QRectF characterBox(qsizetype position) const;
    qsizetype characterAt(const QPointF &point) const;
    int visibleRows() const;
    void updateScrollBar() const;
    void scrollToRow(qsizetype row) const;
    void ensureRowVisible(qsizetype row);
    void ensureCursorVisible();
    void moveCursor(qsizetype position, bool keepAnchor);
    void replaceSelection(const QString &text);
    void replaceRange(qsizetype start, qsizetype end, const QString &text);
    void announceTextChange(qsizetype position, const QString &removed, const QString &inserted);
    void announceCaret();
    void drawRow(QPainter &painter, qsizetype row, int y) const;

    QString m_text;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    qreal m_preferredX = -1; // kept across up/down moves
    int m_lineHeight = 16;
    int m_ascent = 12;
    qreal m_asciiAdvance[128] = {};
    mutable QHash<char16_t, qreal> m_otherAdvances;
    // A character is regular when its advance is that of a hex digit and it is neither a line
    // break nor half of a surrogate pair; rows of regular characters all hold the same number
    // of them. The positions of the others, in order.
    qreal m_regularAdvance = 0;
    bool m_asciiRegular[128] = {};
    std::vector<qsizetype> m_irregular;

    // The row table, laid out lazily: rows from m_staleRow on are out of date (-1: none are).
    // The state below changes in const queries, which bring the rows up to date before they
    // answer.
    mutable std::vector<RowRun> m_runs{RowRun{}};
    mutable qsizetype m_staleRow = -1;
    mutable int m_tableWidth = 1;
    mutable int m_regularWidth = -1; // the width that m_regularRowLength was found for
    mutable qsizetype m_regularRowLength = 1;
    mutable bool m_scrollBarStale = false;
    mutable bool m_revealCaret = false; // the caret is to be scrolled into view
    mutable qsizetype m_layoutPasses = 0;
    QTimer m_frameTimer;
    bool m_dragging = false;
    // The caret and selection that accessibility clients were last told of.
    qsizetype m_announcedCursor = 0;
    qsizetype m_announcedAnchor = 0;
};

} // namespace lumetra

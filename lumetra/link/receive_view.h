#pragma once

#include "link/receive_rows.h"

#include <QAbstractScrollArea>
#include <QRectF>
#include <QString>
#include <QTimer>

namespace lumetra {

// The receive box: an editable plain-text view whose rows are laid out by the view itself, so
// that appending a run of text costs only the run. A text edit that shapes its paragraph as a
// whole relays the entire line at each append, and a host that floods the link would stall the
// window for seconds. The text is kept exactly as appended or typed; wrapping is display only.
//
// The text and its rows live in ReceiveRows, which the view gives its font's advances. An
// append only appends: rows, scroll bar and painting catch up once per displayed frame, or
// earlier when something asks about the rows.
class ReceiveView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ReceiveView(QWidget *parent = nullptr);

    QString toPlainText() const { return m_rows.text(); }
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

    // The text and its rows as drawn, wrapped at the viewport's width.
    const ReceiveRows &rows() const { return m_rows; }

public slots:
    void selectAll();
    void copy() const;
    void cut();
    void paste();

signals:
    void textChanged();
    // After textChanged, when the change was the user's own edit (typing, a paste, a cut, an
    // accessibility client's edit), not the program's.
    void textEdited();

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
    // The accessibility interface reads the rows and metrics and edits through the same path
    // as typing.
    friend class ReceiveViewAccessible;

    // Where a caret key takes the caret.
    enum class CaretMove {
        NextCharacter,
        PreviousCharacter,
        RowStart,
        RowEnd,
        TextStart,
        TextEnd,
        NextRow,
        PreviousRow,
        NextPage,
        PreviousPage,
    };

    void updateMetrics();
    int layoutWidth() const;
    void scheduleFrame();
    void ensureFrame() const;
    void showFrame();
    void relayoutAll();
    qreal xOf(qsizetype position) const;
    qsizetype positionAt(const QPoint &point) const;
    QRectF characterBox(qsizetype position) const;
    qsizetype characterAt(const QPointF &point) const;
    int visibleRows() const;
    void updateScrollBar() const;
    void scrollToRow(qsizetype row) const;
    void ensureRowVisible(qsizetype row);
    void ensureCursorVisible();
    void moveCursor(qsizetype position, bool keepAnchor);
    void moveCaret(CaretMove move, bool keepAnchor);
    void replaceSelection(const QString &text);
    void replaceRange(qsizetype start, qsizetype end, const QString &text);
    void announceTextChange(qsizetype position, const QString &removed, const QString &inserted);
    void announceCaret();
    void drawRow(QPainter &painter, qsizetype row, int y) const;

    ReceiveRows m_rows;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    qreal m_preferredX = -1; // kept across up/down moves
    int m_lineHeight = 16;
    int m_ascent = 12;
    // What brings the view up to date at a frame: the layout pass the scroll bar was last set
    // for, and whether the caret is still to be scrolled into view. They change in const
    // questions, which bring the view up to date before they answer.
    mutable qsizetype m_scrollBarPass = -1;
    mutable bool m_revealCaret = false;
    QTimer m_frameTimer;
    bool m_dragging = false;
    // The caret and selection that accessibility clients were last told of.
    qsizetype m_announcedCursor = 0;
    qsizetype m_announcedAnchor = 0;
};

} // namespace lumetra

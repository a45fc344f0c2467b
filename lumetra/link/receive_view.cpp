#include "link/receive_view.h"

#include "gbk/gbk_text.h"
#include "link/receive_view_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace lumetra {

namespace {

constexpr int margin = 3;
// Rows, scroll bar and painting catch up with the appends at most this often.
constexpr int frameMs = 16;

// Line breaks are LF inside the view, whatever the clipboard or the caller used.
QString normalizedBreaks(QString text)
{
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

bool isBreakOrSpace(QChar c)
{
    return c == QLatin1Char('\n') || c.isSpace();
}

// The ASCII control characters (a tab, a CR the clipboard brought) have no glyph of their own.
bool isDrawnAsSpace(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

ReceiveView::ReceiveView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    installReceiveViewAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(frameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &ReceiveView::showFrame);

    QFont boxFont(QStringLiteral("Monospace"));
    boxFont.setStyleHint(QFont::TypeWriter);
    boxFont.setPixelSize(14);
    boxFont.setWeight(QFont::Normal);
    setFont(boxFont);
    updateMetrics();
    relayoutAll();
}

// After an edit: rows, scroll bar and painting catch up at the next frame.
void ReceiveView::scheduleFrame()
{
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

void ReceiveView::setPlainText(const QString &text)
{
    // The old text goes with its capacity, and so do the row table's and the positions'.
    const QString old = m_rows.text();
    m_rows.setText(normalizedBreaks(text));
    m_cursor = m_anchor = 0;
    m_preferredX = -1;
    m_revealCaret = false;
    scheduleFrame();
    verticalScrollBar()->setValue(0);
    announceTextChange(0, old, m_rows.text());
    announceCaret();
    emit textChanged();
}

// Only the append itself: the rows are laid out at the next frame (or when asked for), so a
// flood of small arrivals costs little more than its characters.
void ReceiveView::appendAtEnd(const QString &text)
{
    if (text.isEmpty())
        return;
    const qsizetype position = m_rows.text().size();
    const QString added = normalizedBreaks(text);
    m_rows.append(added);
    scheduleFrame();
    m_cursor = m_anchor = m_rows.text().size();
    m_preferredX = -1;
    m_revealCaret = true;
    announceTextChange(position, QString(), added);
    announceCaret();
    emit textChanged();
}

void ReceiveView::setCursorPosition(qsizetype position)
{
    m_preferredX = -1;
    moveCursor(std::clamp<qsizetype>(position, 0, m_rows.text().size()), false);
}

QString ReceiveView::selectedText() const
{
    const qsizetype start = std::min(m_anchor, m_cursor);
    return m_rows.text().mid(start, std::max(m_anchor, m_cursor) - start);
}

void ReceiveView::setSelection(qsizetype start, qsizetype end)
{
    const qsizetype size = m_rows.text().size();
    m_anchor = std::clamp<qsizetype>(start, 0, size);
    m_preferredX = -1;
    moveCursor(std::clamp<qsizetype>(end, 0, size), true);
}

void ReceiveView::selectAll()
{
    setSelection(0, m_rows.text().size());
}

void ReceiveView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void ReceiveView::cut()
{
    if (!hasSelection())
        return;
    copy();
    replaceSelection(QString());
}

void ReceiveView::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        replaceSelection(normalizedBreaks(text));
}

// --- layout -------------------------------------------------------------------------------

// The rows take the font's advances; an ASCII control character is drawn as a space, and is
// as wide as one.
void ReceiveView::updateMetrics()
{
    const QFontMetricsF metrics(font());
    m_lineHeight = std::max(1, qCeil(metrics.lineSpacing()));
    m_ascent = qRound(metrics.ascent());
    m_rows.setWidths([metrics](QStringView character) {
        if (character.size() == 2)
            return metrics.horizontalAdvance(character.toString());
        const QChar c = character.front();
        return metrics.horizontalAdvance(isDrawnAsSpace(c) ? QChar(u' ') : c);
    });
}

int ReceiveView::layoutWidth() const
{
    return std::max(1, viewport()->width() - 2 * margin);
}

// Everything a frame brings up to date besides painting: the rows, the scroll bar and a scroll
// to the caret that is still owed. What depends on the scroll position asks for it first.
void ReceiveView::ensureFrame() const
{
    m_rows.layOut();
    if (m_rows.layoutPasses() != m_scrollBarPass)
        updateScrollBar();
    if (std::exchange(m_revealCaret, false))
        scrollToRow(m_rows.rowOf(m_cursor));
}

void ReceiveView::showFrame()
{
    // The viewport can change width without a resize of the box (a style with other scroll
    // bars); the table follows at the next frame.
    if (layoutWidth() != m_rows.wrapWidth())
        relayoutAll();
    ensureFrame();
    viewport()->update();
}

// For a new width or font. Stale rows are first laid out at the width the table has, so the
// top row and the caret are where they would have been without the delay.
void ReceiveView::relayoutAll()
{
    ensureFrame();
    const qsizetype topPosition = m_rows.rowStart(
        std::clamp<qsizetype>(verticalScrollBar()->value(), 0, m_rows.rowCount() - 1));
    m_rows.relayOut(layoutWidth());
    updateScrollBar();
    verticalScrollBar()->setValue(int(m_rows.rowOf(topPosition)));
}

qreal ReceiveView::xOf(qsizetype position) const
{
    return m_rows.xInRow(m_rows.rowOf(position), position, margin);
}

qsizetype ReceiveView::positionAt(const QPoint &point) const
{
    ensureFrame();
    const int offset = point.y() - margin;
    const qsizetype row = verticalScrollBar()->value() + (offset < 0 ? -1 : offset / m_lineHeight);
    if (row < 0)
        return 0;
    if (row >= m_rows.rowCount())
        return m_rows.text().size();
    return m_rows.positionInRow(row, point.x(), margin);
}

// The cell a character is drawn in, in viewport coordinates; a line break is drawn as a space
// at the end of its row.
QRectF ReceiveView::characterBox(qsizetype position) const
{
    ensureFrame();
    const qsizetype row = m_rows.rowOf(position);
    const int y = margin + int(row - verticalScrollBar()->value()) * m_lineHeight;
    return QRectF(m_rows.xInRow(row, position, margin), y, m_rows.advance(position), m_lineHeight);
}

// The character whose cell holds the point, or -1 where no character is drawn.
qsizetype ReceiveView::characterAt(const QPointF &point) const
{
    ensureFrame();
    if (!QRectF(viewport()->rect()).contains(point) || point.y() < margin)
        return -1;
    const qsizetype row =
        verticalScrollBar()->value() + qsizetype(point.y() - margin) / m_lineHeight;
    if (row >= m_rows.rowCount())
        return -1;
    return m_rows.characterInRow(row, point.x(), margin);
}

int ReceiveView::visibleRows() const
{
    return std::max(1, (viewport()->height() - margin) / m_lineHeight);
}

void ReceiveView::updateScrollBar() const
{
    QScrollBar *bar = verticalScrollBar();
    const int rows = visibleRows();
    bar->setRange(0, int(std::max<qsizetype>(0, m_rows.rowCount() - rows)));
    bar->setPageStep(rows);
    bar->setSingleStep(1);
    m_scrollBarPass = m_rows.layoutPasses();
}

void ReceiveView::scrollToRow(qsizetype row) const
{
    QScrollBar *bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(int(row));
    else if (row >= bar->value() + visibleRows())
        bar->setValue(int(row - visibleRows() + 1));
}

void ReceiveView::ensureRowVisible(qsizetype row)
{
    ensureFrame();
    scrollToRow(row);
}

void ReceiveView::ensureCursorVisible()
{
    ensureFrame();
    scrollToRow(m_rows.rowOf(m_cursor));
}

// --- editing ------------------------------------------------------------------------------

void ReceiveView::moveCursor(qsizetype position, bool keepAnchor)
{
    m_cursor = position;
    if (!keepAnchor)
        m_anchor = position;
    ensureCursorVisible();
    viewport()->update();
    announceCaret();
}

void ReceiveView::replaceSelection(const QString &typed)
{
    // What the box shows is what its GBK text holds: characters without a GBK form are dropped.
    const QString text = gbk::keepGbkCharacters(typed);
    if (text.isEmpty() && !typed.isEmpty())
        return;
    const qsizetype start = std::min(m_anchor, m_cursor);
    const qsizetype end = std::max(m_anchor, m_cursor);
    if (start == end && text.isEmpty())
        return;
    const QString removed =
        QAccessible::isActive() ? m_rows.text().mid(start, end - start) : QString();
    m_rows.replace(start, end, text);
    m_cursor = m_anchor = start + text.size();
    m_preferredX = -1;
    m_revealCaret = true;
    scheduleFrame();
    // Read back what went in, so that clients hear of the text as it is kept.
    if (QAccessible::isActive())
        announceTextChange(start, removed, m_rows.text().sliced(start, m_cursor - start));
    announceCaret();
    emit textChanged();
    emit textEdited();
}

// An edit asked for by an accessibility client goes the way of typing: the range becomes the
// selection, which is then replaced.
void ReceiveView::replaceRange(qsizetype start, qsizetype end, const QString &text)
{
    const qsizetype size = m_rows.text().size();
    start = std::clamp<qsizetype>(start, 0, size);
    end = std::clamp<qsizetype>(end, 0, size);
    if (start == end && text.isEmpty())
        return;
    m_anchor = std::min(start, end);
    m_cursor = std::max(start, end);
    replaceSelection(normalizedBreaks(text));
}

// --- accessibility events ------------------------------------------------------------------
// Clients keep their own copy of the text, caret and selection and are told of each change.
// Nothing is built unless a client listens, and an event carries only the text that changed.

void ReceiveView::announceTextChange(qsizetype position, const QString &removed,
                                     const QString &inserted)
{
    if (!QAccessible::isActive() || (removed.isEmpty() && inserted.isEmpty()))
        return;
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, int(position), inserted);
        event.setCursorPosition(int(m_cursor));
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, int(position), removed);
        event.setCursorPosition(int(m_cursor));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(this, int(position), removed, inserted);
        event.setCursorPosition(int(m_cursor));
        QAccessible::updateAccessibility(&event);
    }
}

// Compares the caret and selection with what clients were last told, so that every path that
// moves them (keys, mouse, edits, appends, clearing) is covered by one call at its end.
void ReceiveView::announceCaret()
{
    const qsizetype oldStart = std::min(m_announcedAnchor, m_announcedCursor);
    const qsizetype oldEnd = std::max(m_announcedAnchor, m_announcedCursor);
    const qsizetype start = std::min(m_anchor, m_cursor);
    const qsizetype end = std::max(m_anchor, m_cursor);
    const bool selectionChanged =
        (oldStart != oldEnd || start != end) && (oldStart != start || oldEnd != end);
    const bool caretMoved = m_cursor != m_announcedCursor;
    m_announcedCursor = m_cursor;
    m_announcedAnchor = m_anchor;
    if (!QAccessible::isActive())
        return;
    if (selectionChanged) {
        // -1 to -1 says that nothing is selected any more.
        QAccessibleTextSelectionEvent event(this, start == end ? -1 : int(start),
                                            start == end ? -1 : int(end));
        event.setCursorPosition(int(m_cursor));
        QAccessible::updateAccessibility(&event);
    }
    if (caretMoved) {
        QAccessibleTextCursorEvent event(this, int(m_cursor));
        QAccessible::updateAccessibility(&event);
    }
}

void ReceiveView::moveCaret(CaretMove move, bool keepAnchor)
{
    const QString &text = m_rows.text();
    const qsizetype row = m_rows.rowOf(m_cursor);
    qsizetype across = -1; // the position a move along the text goes to
    qsizetype down = 0;    // the rows a move up or down goes by
    switch (move) {
    case CaretMove::NextCharacter:
        across = m_cursor < text.size() ? m_cursor + m_rows.unitLength(m_cursor) : m_cursor;
        break;
    case CaretMove::PreviousCharacter:
        across = m_rows.previousPosition(m_cursor);
        break;
    case CaretMove::RowStart:
        across = m_rows.rowStart(row);
        break;
    case CaretMove::RowEnd:
        across = m_rows.rowEnd(row);
        break;
    case CaretMove::TextStart:
        across = 0;
        break;
    case CaretMove::TextEnd:
        across = text.size();
        break;
    case CaretMove::NextRow:
        down = 1;
        break;
    case CaretMove::PreviousRow:
        down = -1;
        break;
    case CaretMove::NextPage:
        down = visibleRows();
        break;
    case CaretMove::PreviousPage:
        down = -visibleRows();
        break;
    }
    if (across >= 0) {
        m_preferredX = -1;
        moveCursor(across, keepAnchor);
        return;
    }
    // Up and down keep the column the caret had before the first of them.
    if (m_preferredX < 0)
        m_preferredX = xOf(m_cursor);
    const qsizetype target = row + down;
    qsizetype position;
    if (target < 0)
        position = 0;
    else if (target >= m_rows.rowCount())
        position = text.size();
    else
        position = m_rows.positionInRow(target, m_preferredX, margin);
    moveCursor(position, keepAnchor);
}

void ReceiveView::keyPressEvent(QKeyEvent *event)
{
    // The edit keys, then the caret keys, each with its Shift form (Select…) that extends the
    // selection; the first that matches wins, as a platform may give one key two meanings
    // (Shift+Delete cuts on X11).
    static constexpr struct
    {
        QKeySequence::StandardKey key;
        void (*run)(ReceiveView &view);
    } editKeys[] = {
        {QKeySequence::SelectAll, [](ReceiveView &view) { view.selectAll(); }},
        {QKeySequence::Copy, [](ReceiveView &view) { view.copy(); }},
        {QKeySequence::Cut, [](ReceiveView &view) { view.cut(); }},
        {QKeySequence::Paste, [](ReceiveView &view) { view.paste(); }},
    };
    static constexpr struct
    {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        CaretMove to;
    } caretKeys[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, CaretMove::NextCharacter},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         CaretMove::PreviousCharacter},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, CaretMove::RowStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, CaretMove::RowEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         CaretMove::TextStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, CaretMove::TextEnd},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, CaretMove::NextRow},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
         CaretMove::PreviousRow},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, CaretMove::NextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         CaretMove::PreviousPage},
    };

    event->accept();
    for (const auto &edit : editKeys) {
        if (event->matches(edit.key)) {
            edit.run(*this);
            return;
        }
    }
    for (const auto &caret : caretKeys) {
        const bool select = event->matches(caret.select);
        if (select || event->matches(caret.move)) {
            moveCaret(caret.to, select);
            return;
        }
    }
    const QString &text = m_rows.text();
    if (event->matches(QKeySequence::Delete)) {
        if (!hasSelection() && m_cursor < text.size())
            m_cursor += m_rows.unitLength(m_cursor);
        replaceSelection(QString());
    } else if (event->key() == Qt::Key_Backspace) {
        if (!hasSelection())
            m_cursor = m_rows.previousPosition(m_cursor);
        replaceSelection(QString());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"));
    } else {
        const QString typed = event->text();
        const bool printable =
            !typed.isEmpty() && std::none_of(typed.begin(), typed.end(), [](QChar c) {
                return c.category() == QChar::Other_Control;
            });
        // Ctrl with Alt is AltGr on some keyboards and types a character; Ctrl alone is a
        // shortcut.
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        const bool shortcut = (modifiers & Qt::MetaModifier) ||
                              ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier));
        if (!printable || shortcut) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        replaceSelection(typed);
    }
}

void ReceiveView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_preferredX = -1;
    m_dragging = true;
    moveCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void ReceiveView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        moveCursor(positionAt(event->position().toPoint()), true);
    else
        m_dragging = false;
}

// A double click takes the whole run of text around the click, which for the hex of a learned
// code is the code itself.
void ReceiveView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QString &text = m_rows.text();
    const qsizetype position = positionAt(event->position().toPoint());
    qsizetype start = position;
    while (start > 0 && !isBreakOrSpace(text[start - 1]))
        --start;
    qsizetype end = position;
    while (end < text.size() && !isBreakOrSpace(text[end]))
        ++end;
    m_dragging = false;
    setSelection(start, end);
}

void ReceiveView::focusInEvent(QFocusEvent *event)
{
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void ReceiveView::focusOutEvent(QFocusEvent *event)
{
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void ReceiveView::inputMethodEvent(QInputMethodEvent *event)
{
    // Tab moves the focus on; an input method does not bring one in either.
    QString text = event->commitString();
    text.remove(u'\t');
    if (!text.isEmpty())
        replaceSelection(normalizedBreaks(text));
    event->accept();
}

QVariant ReceiveView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype row = m_rows.rowOf(m_cursor);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        ensureFrame();
        const int y = margin + int(row - verticalScrollBar()->value()) * m_lineHeight;
        return QRect(QPoint(qRound(xOf(m_cursor)), y) + viewport()->geometry().topLeft(),
                     QSize(1, m_lineHeight));
    }
    case Qt::ImCursorPosition:
        return int(m_cursor - m_rows.rowStart(row));
    case Qt::ImSurroundingText:
        return m_rows.text().mid(m_rows.rowStart(row), m_rows.rowEnd(row) - m_rows.rowStart(row));
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void ReceiveView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("剪切"), this, &ReceiveView::cut)->setEnabled(hasSelection());
    menu.addAction(QStringLiteral("复制"), this, &ReceiveView::copy)->setEnabled(hasSelection());
    menu.addAction(QStringLiteral("粘贴"), this, &ReceiveView::paste)
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(QStringLiteral("全选"), this, &ReceiveView::selectAll)
        ->setEnabled(!m_rows.text().isEmpty());
    // What the tool does with the box's code (在码库中查找) is added to the box as its actions.
    if (!actions().isEmpty()) {
        menu.addSeparator();
        menu.addActions(actions());
    }
    menu.exec(event->globalPos());
}

// --- display ------------------------------------------------------------------------------

void ReceiveView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ReceiveView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayoutAll();
    ensureCursorVisible();
}

void ReceiveView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        relayoutAll();
        viewport()->update();
    }
}

void ReceiveView::drawRow(QPainter &painter, qsizetype row, int y) const
{
    const qsizetype start = m_rows.rowStart(row);
    const qsizetype end = m_rows.rowEnd(row);
    QString shown = m_rows.text().mid(start, end - start);
    for (QChar &c : shown) {
        if (isDrawnAsSpace(c))
            c = QLatin1Char(' ');
    }
    const int baseline = y + m_ascent;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPointF(margin, baseline), shown);

    const qsizetype selStart = std::max(std::min(m_anchor, m_cursor), start);
    const qsizetype selEnd = std::min(std::max(m_anchor, m_cursor), end);
    if (selStart < selEnd) {
        const qreal left = m_rows.xInRow(row, selStart, margin);
        const qreal right = m_rows.xInRow(row, selEnd, margin);
        painter.fillRect(QRectF(left, y, right - left, m_lineHeight),
                         palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(QPointF(left, baseline), shown.mid(selStart - start, selEnd - selStart));
    }
}

void ReceiveView::paintEvent(QPaintEvent *)
{
    ensureFrame();
    QPainter painter(viewport());
    painter.setFont(font());
    const qsizetype first = verticalScrollBar()->value();
    const qsizetype last = std::min(m_rows.rowCount(), first + visibleRows() + 1);
    for (qsizetype row = first; row < last; ++row)
        drawRow(painter, row, margin + int(row - first) * m_lineHeight);

    const qsizetype cursorRow = m_rows.rowOf(m_cursor);
    if (hasFocus() && cursorRow >= first && cursorRow < last) {
        const int x = qRound(xOf(m_cursor));
        const int y = margin + int(cursorRow - first) * m_lineHeight;
        painter.fillRect(QRect(x, y, 1, m_lineHeight), palette().color(QPalette::Text));
    }
}

} // namespace lumetra

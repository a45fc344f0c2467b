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

void ReceiveView::setPlainText(const QString &text)
{
    // The old text goes with its capacity, and so do the row table's and the positions'.
    const QString old = std::exchange(m_text, normalizedBreaks(text));
    m_cursor = m_anchor = 0;
    m_preferredX = -1;
    rebuildIrregular();
    std::vector<RowRun>{RowRun{}}.swap(m_runs);
    m_revealCaret = false;
    markStale(0);
    verticalScrollBar()->setValue(0);
    announceTextChange(0, old, m_text);
    announceCaret();
    emit textChanged();
}

// Only the append itself: the rows from the last one on are marked stale and laid out at the
// next frame (or when asked for), so a flood of small arrivals costs little more than its
// characters.
void ReceiveView::appendAtEnd(const QString &text)
{
    if (text.isEmpty())
        return;
    const qsizetype position = m_text.size();
    const QString added = normalizedBreaks(text);
    markStale(layoutRowCount() - 1);
    reserveFor(added.size());
    m_text.append(added);
    const std::vector<qsizetype> irregular = irregularIn(position, m_text.size());
    m_irregular.insert(m_irregular.end(), irregular.begin(), irregular.end());
    m_cursor = m_anchor = m_text.size();
    m_preferredX = -1;
    m_revealCaret = true;
    announceTextChange(position, QString(), added);
    announceCaret();
    emit textChanged();
}

void ReceiveView::setCursorPosition(qsizetype position)
{
    m_preferredX = -1;
    moveCursor(std::clamp<qsizetype>(position, 0, m_text.size()), false);
}

QString ReceiveView::selectedText() const
{
    const qsizetype start = std::min(m_anchor, m_cursor);
    return m_text.mid(start, std::max(m_anchor, m_cursor) - start);
}

void ReceiveView::setSelection(qsizetype start, qsizetype end)
{
    m_anchor = std::clamp<qsizetype>(start, 0, m_text.size());
    m_preferredX = -1;
    moveCursor(std::clamp<qsizetype>(end, 0, m_text.size()), true);
}

void ReceiveView::selectAll()
{
    setSelection(0, m_text.size());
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

qsizetype ReceiveView::unitLength(qsizetype position) const
{
    if (position + 1 < m_text.size() && m_text[position].isHighSurrogate() &&
        m_text[position + 1].isLowSurrogate())
        return 2;
    return 1;
}

qsizetype ReceiveView::previousPosition(qsizetype position) const
{
    if (position <= 0)
        return 0;
    if (position >= 2 && m_text[position - 1].isLowSurrogate() &&
        m_text[position - 2].isHighSurrogate())
        return position - 2;
    return position - 1;
}

qreal ReceiveView::advance(qsizetype position) const
{
    if (unitLength(position) == 2)
        return QFontMetricsF(font()).horizontalAdvance(m_text.mid(position, 2));
    return advanceOf(m_text[position].unicode());
}

qreal ReceiveView::advanceOf(char16_t c) const
{
    if (c < 128)
        return m_asciiAdvance[c];
    auto found = m_otherAdvances.constFind(c);
    if (found == m_otherAdvances.constEnd())
        found = m_otherAdvances.insert(c, QFontMetricsF(font()).horizontalAdvance(QChar(c)));
    return *found;
}

bool ReceiveView::isRegular(char16_t c) const
{
    if (c < 128)
        return m_asciiRegular[c];
    return m_regularAdvance > 0 && !QChar::isSurrogate(c) && advanceOf(c) == m_regularAdvance;
}

void ReceiveView::updateMetrics()
{
    const QFontMetricsF metrics(font());
    m_lineHeight = std::max(1, qCeil(metrics.lineSpacing()));
    m_ascent = qRound(metrics.ascent());
    const qreal spaceAdvance = metrics.horizontalAdvance(QLatin1Char(' '));
    for (int c = 0; c < 128; ++c) {
        m_asciiAdvance[c] = (c < 0x20 || c == 0x7F)
                                ? spaceAdvance
                                : metrics.horizontalAdvance(QLatin1Char(char(c)));
    }
    m_otherAdvances.clear();
    // Regular characters advance as far as a hex digit. Were that nothing, a row of them would
    // never fill; then no character is regular and every row is measured one by one.
    m_regularAdvance = m_asciiAdvance[u'0'];
    for (int c = 0; c < 128; ++c) {
        m_asciiRegular[c] =
            c != u'\n' && m_regularAdvance > 0 && m_asciiAdvance[c] == m_regularAdvance;
    }
    m_regularWidth = -1;
    rebuildIrregular();
}

int ReceiveView::layoutWidth() const
{
    return std::max(1, viewport()->width() - 2 * margin);
}

// The text grows by an eighth when it is full, not by doubling as QString does by itself, so
// that a flood holds little more than it shows. A large block grows through realloc, which
// moves its pages rather than copying them. A text shared with a copy someone still holds is
// copied here too, at this size, rather than by the append at twice it.
void ReceiveView::reserveFor(qsizetype added)
{
    const qsizetype needed = m_text.size() + added;
    if (needed > m_text.capacity() || !m_text.isDetached())
        m_text.reserve(needed + needed / 8);
}

// After a removal: what the text and the positions no longer need goes back, with some room
// kept so that typing and deleting back and forth does not reallocate each time.
void ReceiveView::releaseSpareCapacity()
{
    if (m_text.isEmpty())
        m_text = QString();
    else if (m_text.capacity() - m_text.size() > m_text.size() / 4 + 4096)
        m_text.squeeze();
    if (m_irregular.capacity() > 2 * m_irregular.size() + 64)
        m_irregular.shrink_to_fit();
}

std::vector<qsizetype> ReceiveView::irregularIn(qsizetype from, qsizetype to) const
{
    std::vector<qsizetype> found;
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text.constData());
    for (qsizetype i = from; i < to; ++i) {
        if (!isRegular(text[i]))
            found.push_back(i);
    }
    return found;
}

void ReceiveView::rebuildIrregular()
{
    std::vector<qsizetype> irregular = irregularIn(0, m_text.size());
    irregular.shrink_to_fit();
    m_irregular.swap(irregular);
}

// The positions after an edit move with the text; those inside the replaced range go and the
// inserted text's own come in.
void ReceiveView::noteReplacement(qsizetype start, qsizetype removed, qsizetype inserted)
{
    const auto first = std::lower_bound(m_irregular.begin(), m_irregular.end(), start);
    const auto last = std::lower_bound(first, m_irregular.end(), start + removed);
    for (auto it = last; it != m_irregular.end(); ++it)
        *it += inserted - removed;
    const std::vector<qsizetype> added = irregularIn(start, start + inserted);
    m_irregular.insert(m_irregular.erase(first, last), added.begin(), added.end());
}

// How many regular characters a row holds: the row loop's own sum, so that the count agrees
// with measuring such a row character by character.
qsizetype ReceiveView::regularRowLength(int width) const
{
    if (width == m_regularWidth)
        return m_regularRowLength;
    qsizetype count = 1;
    if (m_regularAdvance > 0) {
        qreal x = m_regularAdvance;
        while (x + m_regularAdvance <= width) {
            x += m_regularAdvance;
            ++count;
        }
    }
    m_regularWidth = width;
    m_regularRowLength = count;
    return count;
}

// One row from its start: it takes characters while they fit, at least one, and a line break
// ends it and belongs to it. Returns where the next row begins and whether a break ended it.
std::pair<qsizetype, bool> ReceiveView::measureRow(qsizetype position, int width) const
{
    const qsizetype size = m_text.size();
    qreal x = 0;
    qsizetype i = position;
    while (i < size) {
        if (m_text[i] == QLatin1Char('\n'))
            return {i + 1, true};
        const qreal w = advance(i);
        if (i > position && x + w > width)
            break;
        x += w;
        i += unitLength(i);
    }
    return {i, false};
}

// The row table as it stands, stale rows included; only the layout itself uses it unchecked.
qsizetype ReceiveView::layoutRowCount() const
{
    return m_runs.back().firstRow + m_runs.back().count;
}

std::vector<ReceiveView::RowRun>::const_iterator ReceiveView::runOfRow(qsizetype row) const
{
    const auto after =
        std::upper_bound(m_runs.cbegin(), m_runs.cend(), row,
                         [](qsizetype r, const RowRun &run) { return r < run.firstRow; });
    return std::prev(after);
}

qsizetype ReceiveView::startOfRow(qsizetype row) const
{
    const RowRun &run = *runOfRow(row);
    return run.start + (row - run.firstRow) * run.length;
}

// Runs are contiguous, so a run that continues one of the same row length joins it.
void ReceiveView::appendRun(qsizetype row, qsizetype start, qsizetype length, qsizetype count) const
{
    if (!m_runs.empty()) {
        RowRun &last = m_runs.back();
        Q_ASSERT(last.firstRow + last.count == row &&
                 last.start + last.count * last.length == start);
        if (last.length == length) {
            last.count += count;
            return;
        }
    }
    m_runs.push_back({row, start, length, count});
}

// Lays out the rows from the given one, which begins at the given position, to the end of the
// text. Between two irregular characters every row holds the same number of characters, so a
// stretch of regular text becomes one run whatever its length, and only a row that reaches an
// irregular character is measured character by character. The cost is that of the irregular
// characters and the runs, not of the text.
void ReceiveView::layOutRows(qsizetype row, qsizetype position) const
{
    const qsizetype size = m_text.size();
    const int width = m_tableWidth;
    const qsizetype perRow = regularRowLength(width);
    auto irregular = std::lower_bound(m_irregular.cbegin(), m_irregular.cend(), position);
    for (;;) {
        if (irregular == m_irregular.cend()) {
            // Regular characters to the end: the last row takes what is left of them, and an
            // empty text, or one that ends with a line break, ends with an empty row.
            const qsizetype rows = std::max<qsizetype>(1, (size - position + perRow - 1) / perRow);
            appendRun(row, position, perRow, rows);
            return;
        }
        // A row that starts at least perRow + 1 characters before the irregular one is full
        // and followed by a regular character that does not fit.
        const qsizetype regular = *irregular - position;
        const qsizetype fullRows = regular > perRow ? (regular - 1) / perRow : 0;
        if (fullRows > 0) {
            appendRun(row, position, perRow, fullRows);
            row += fullRows;
            position += fullRows * perRow;
        }
        const auto [next, endedByBreak] = measureRow(position, width);
        appendRun(row, position, next - position, 1);
        if (next >= size && !endedByBreak)
            return;
        ++row;
        position = next;
        irregular = std::lower_bound(irregular, m_irregular.cend(), position);
    }
}

// Rows before the given one keep their starts; from it on the table is laid out again.
// Appending lays out only the last row and what follows, so its cost is that of the new text.
void ReceiveView::layoutFromRow(qsizetype row) const
{
    row = std::clamp<qsizetype>(row, 0, layoutRowCount() - 1);
    const auto run = runOfRow(row);
    const qsizetype position = startOfRow(row);
    const auto index = size_t(run - m_runs.cbegin());
    if (row > run->firstRow) {
        m_runs[index].count = row - run->firstRow;
        m_runs.resize(index + 1);
    } else {
        m_runs.resize(index);
    }
    layOutRows(row, position);
    if (m_runs.capacity() > 2 * m_runs.size() + 16)
        m_runs.shrink_to_fit();
}

void ReceiveView::markStale(qsizetype row)
{
    m_staleRow = m_staleRow < 0 ? row : std::min(m_staleRow, row);
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

void ReceiveView::ensureLayout() const
{
    if (m_staleRow < 0)
        return;
    layoutFromRow(std::exchange(m_staleRow, -1));
    m_scrollBarStale = true;
    ++m_layoutPasses;
}

// Everything a frame brings up to date besides painting: the rows, the scroll bar and a scroll
// to the caret that is still owed. What depends on the scroll position asks for it first.
void ReceiveView::ensureFrame() const
{
    ensureLayout();
    if (std::exchange(m_scrollBarStale, false))
        updateScrollBar();
    if (std::exchange(m_revealCaret, false))
        scrollToRow(rowOf(m_cursor));
}

void ReceiveView::showFrame()
{
    // The viewport can change width without a resize of the box (a style with other scroll
    // bars); the table follows at the next frame.
    if (layoutWidth() != m_tableWidth)
        relayoutAll();
    ensureFrame();
    viewport()->update();
}

// For a new width or font. Stale rows are first laid out at the width the table has, so the
// top row and the caret are where they would have been without the delay.
void ReceiveView::relayoutAll()
{
    ensureFrame();
    const qsizetype topPosition =
        rowStart(std::clamp<qsizetype>(verticalScrollBar()->value(), 0, rowCount() - 1));
    m_tableWidth = layoutWidth();
    m_runs.clear();
    layOutRows(0, 0);
    m_runs.shrink_to_fit();
    ++m_layoutPasses;
    updateScrollBar();
    verticalScrollBar()->setValue(int(rowOf(topPosition)));
}

qsizetype ReceiveView::rowCount() const
{
    ensureLayout();
    return layoutRowCount();
}

qsizetype ReceiveView::rowStart(qsizetype row) const
{
    ensureLayout();
    return startOfRow(row);
}

qsizetype ReceiveView::rowOf(qsizetype position) const
{
    ensureLayout();
    if (position <= 0)
        return 0;
    const auto after =
        std::upper_bound(m_runs.cbegin(), m_runs.cend(), position,
                         [](qsizetype p, const RowRun &run) { return p < run.start; });
    const RowRun &run = *std::prev(after);
    const qsizetype inRun = run.length > 0 ? (position - run.start) / run.length : 0;
    return run.firstRow + std::min(inRun, run.count - 1);
}

qsizetype ReceiveView::rowEnd(qsizetype row) const
{
    if (row + 1 >= rowCount())
        return m_text.size();
    const qsizetype next = rowStart(row + 1);
    return m_text[next - 1] == QLatin1Char('\n') ? next - 1 : next;
}

// Where the next row begins: unlike rowEnd(), a row's line break belongs to the row.
qsizetype ReceiveView::rowLimit(qsizetype row) const
{
    return row + 1 >= rowCount() ? m_text.size() : rowStart(row + 1);
}

// Where a position of the given row is drawn; the end of a wrapped row is the same position
// as the start of the next, so the row has to be named.
qreal ReceiveView::xInRow(qsizetype row, qsizetype position) const
{
    qreal x = margin;
    for (qsizetype i = rowStart(row); i < position; i += unitLength(i))
        x += advance(i);
    return x;
}

qreal ReceiveView::xOf(qsizetype position) const
{
    return xInRow(rowOf(position), position);
}

qsizetype ReceiveView::positionInRow(qsizetype row, qreal x) const
{
    const qsizetype end = rowEnd(row);
    qreal left = margin;
    for (qsizetype i = rowStart(row); i < end; i += unitLength(i)) {
        const qreal w = advance(i);
        if (x < left + w / 2)
            return i;
        left += w;
    }
    return end;
}

qsizetype ReceiveView::positionAt(const QPoint &point) const
{
    ensureFrame();
    const int offset = point.y() - margin;
    const qsizetype row = verticalScrollBar()->value() + (offset < 0 ? -1 : offset / m_lineHeight);
    if (row < 0)
        return 0;
    if (row >= rowCount())
        return m_text.size();
    return positionInRow(row, point.x());
}

// The cell a character is drawn in, in viewport coordinates; a line break is drawn as a space
// at the end of its row.
QRectF ReceiveView::characterBox(qsizetype position) const
{
    ensureFrame();
    const qsizetype row = rowOf(position);
    const int y = margin + int(row - verticalScrollBar()->value()) * m_lineHeight;
    return QRectF(xInRow(row, position), y, advance(position), m_lineHeight);
}

// The character whose cell holds the point, or -1 where no character is drawn.
qsizetype ReceiveView::characterAt(const QPointF &point) const
{
    ensureFrame();
    if (!QRectF(viewport()->rect()).contains(point) || point.y() < margin)
        return -1;
    const qsizetype row =
        verticalScrollBar()->value() + qsizetype(point.y() - margin) / m_lineHeight;
    if (row >= rowCount())
        return -1;
    qreal left = margin;
    for (qsizetype i = rowStart(row), limit = rowLimit(row); i < limit; i += unitLength(i)) {
        const qreal w = advance(i);
        if (point.x() >= left && point.x() < left + w)
            return i;
        left += w;
    }
    return -1;
}

int ReceiveView::visibleRows() const
{
    return std::max(1, (viewport()->height() - margin) / m_lineHeight);
}

void ReceiveView::updateScrollBar() const
{
    QScrollBar *bar = verticalScrollBar();
    const int rows = visibleRows();
    bar->setRange(0, int(std::max<qsizetype>(0, rowCount() - rows)));
    bar->setPageStep(rows);
    bar->setSingleStep(1);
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
    scrollToRow(rowOf(m_cursor));
}

qsizetype ReceiveView::heldBytes() const
{
    ensureLayout();
    return m_text.capacity() * qsizetype(sizeof(QChar)) +
           qsizetype(m_runs.capacity() * sizeof(RowRun) +
                     m_irregular.capacity() * sizeof(qsizetype));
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
    // The row before the edit may take in what now follows it, so it is laid out again too.
    const qsizetype firstRow = std::max<qsizetype>(0, rowOf(start) - 1);
    const QString removed = QAccessible::isActive() ? m_text.mid(start, end - start) : QString();
    reserveFor(text.size() - (end - start));
    m_text.replace(start, end - start, text);
    noteReplacement(start, end - start, text.size());
    if (text.size() < end - start)
        releaseSpareCapacity();
    m_cursor = m_anchor = start + text.size();
    m_preferredX = -1;
    m_revealCaret = true;
    markStale(firstRow);
    // Read back what went in, so that clients hear of the text as it is kept.
    if (QAccessible::isActive())
        announceTextChange(start, removed, m_text.sliced(start, m_cursor - start));
    announceCaret();
    emit textChanged();
}

// An edit asked for by an accessibility client goes the way of typing: the range becomes the
// selection, which is then replaced.
void ReceiveView::replaceRange(qsizetype start, qsizetype end, const QString &text)
{
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    end = std::clamp<qsizetype>(end, 0, m_text.size());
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

void ReceiveView::keyPressEvent(QKeyEvent *event)
{
    const qsizetype row = rowOf(m_cursor);
    const auto verticalMove = [&](qsizetype rows, bool keep) {
        if (m_preferredX < 0)
            m_preferredX = xOf(m_cursor);
        const qsizetype target = row + rows;
        qsizetype position;
        if (target < 0)
            position = 0;
        else if (target >= rowCount())
            position = m_text.size();
        else
            position = positionInRow(target, m_preferredX);
        moveCursor(position, keep);
    };
    const auto horizontalMove = [&](qsizetype position, bool keep) {
        m_preferredX = -1;
        moveCursor(position, keep);
    };

    if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::Cut) {
        cut();
    } else if (event == QKeySequence::Paste) {
        paste();
    } else if (event == QKeySequence::MoveToNextChar || event == QKeySequence::SelectNextChar) {
        horizontalMove(std::min(m_text.size(),
                                m_cursor + (m_cursor < m_text.size() ? unitLength(m_cursor) : 0)),
                       event == QKeySequence::SelectNextChar);
    } else if (event == QKeySequence::MoveToPreviousChar ||
               event == QKeySequence::SelectPreviousChar) {
        horizontalMove(previousPosition(m_cursor), event == QKeySequence::SelectPreviousChar);
    } else if (event == QKeySequence::MoveToStartOfLine ||
               event == QKeySequence::SelectStartOfLine) {
        horizontalMove(rowStart(row), event == QKeySequence::SelectStartOfLine);
    } else if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::SelectEndOfLine) {
        horizontalMove(rowEnd(row), event == QKeySequence::SelectEndOfLine);
    } else if (event == QKeySequence::MoveToStartOfDocument ||
               event == QKeySequence::SelectStartOfDocument) {
        horizontalMove(0, event == QKeySequence::SelectStartOfDocument);
    } else if (event == QKeySequence::MoveToEndOfDocument ||
               event == QKeySequence::SelectEndOfDocument) {
        horizontalMove(m_text.size(), event == QKeySequence::SelectEndOfDocument);
    } else if (event == QKeySequence::MoveToNextLine || event == QKeySequence::SelectNextLine) {
        verticalMove(1, event == QKeySequence::SelectNextLine);
    } else if (event == QKeySequence::MoveToPreviousLine ||
               event == QKeySequence::SelectPreviousLine) {
        verticalMove(-1, event == QKeySequence::SelectPreviousLine);
    } else if (event == QKeySequence::MoveToNextPage || event == QKeySequence::SelectNextPage) {
        verticalMove(visibleRows(), event == QKeySequence::SelectNextPage);
    } else if (event == QKeySequence::MoveToPreviousPage ||
               event == QKeySequence::SelectPreviousPage) {
        verticalMove(-visibleRows(), event == QKeySequence::SelectPreviousPage);
    } else if (event == QKeySequence::Delete) {
        if (!hasSelection() && m_cursor < m_text.size())
            m_cursor += unitLength(m_cursor);
        replaceSelection(QString());
    } else if (event->key() == Qt::Key_Backspace) {
        if (!hasSelection())
            m_cursor = previousPosition(m_cursor);
        replaceSelection(QString());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"));
    } else {
        const QString text = event->text();
        const bool printable =
            !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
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
        replaceSelection(text);
    }
    event->accept();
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
    const qsizetype position = positionAt(event->position().toPoint());
    qsizetype start = position;
    while (start > 0 && !isBreakOrSpace(m_text[start - 1]))
        --start;
    qsizetype end = position;
    while (end < m_text.size() && !isBreakOrSpace(m_text[end]))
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
    const qsizetype row = rowOf(m_cursor);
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
        return int(m_cursor - rowStart(row));
    case Qt::ImSurroundingText:
        return m_text.mid(rowStart(row), rowEnd(row) - rowStart(row));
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
        ->setEnabled(!m_text.isEmpty());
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
    const qsizetype start = rowStart(row);
    const qsizetype end = rowEnd(row);
    QString shown = m_text.mid(start, end - start);
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    const int baseline = y + m_ascent;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPointF(margin, baseline), shown);

    const qsizetype selStart = std::max(std::min(m_anchor, m_cursor), start);
    const qsizetype selEnd = std::min(std::max(m_anchor, m_cursor), end);
    if (selStart < selEnd) {
        const qreal left = xInRow(row, selStart);
        const qreal right = xInRow(row, selEnd);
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
    const qsizetype last = std::min(rowCount(), first + visibleRows() + 1);
    for (qsizetype row = first; row < last; ++row)
        drawRow(painter, row, margin + int(row - first) * m_lineHeight);

    const qsizetype cursorRow = rowOf(m_cursor);
    if (hasFocus() && cursorRow >= first && cursorRow < last) {
        const int x = qRound(xOf(m_cursor));
        const int y = margin + int(cursorRow - first) * m_lineHeight;
        painter.fillRect(QRect(x, y, 1, m_lineHeight), palette().color(QPalette::Text));
    }
}

} // namespace lumetra

#include "link/receive_rows.h"

#include <algorithm>

namespace lumetra {

ReceiveRows::ReceiveRows(Widths widths)
{
    setWidths(std::move(widths));
}

void ReceiveRows::setWidths(Widths widths)
{
    m_widths = widths ? std::move(widths) : Widths([](QStringView) { return qreal(1); });
    for (char16_t c = 0; c < 128; ++c)
        m_asciiAdvance[c] = m_widths(QStringView(&c, 1));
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

void ReceiveRows::setText(QString text)
{
    m_text = std::move(text);
    rebuildIrregular();
    std::vector<RowRun>{RowRun{}}.swap(m_runs);
    markStale(0);
}

void ReceiveRows::append(const QString &text)
{
    if (text.isEmpty())
        return;
    const qsizetype position = m_text.size();
    markStale(layoutRowCount() - 1);
    reserveFor(text.size());
    m_text.append(text);
    const std::vector<qsizetype> irregular = irregularIn(position, m_text.size());
    m_irregular.insert(m_irregular.end(), irregular.begin(), irregular.end());
}

void ReceiveRows::replace(qsizetype start, qsizetype end, const QString &text)
{
    const qsizetype firstRow = std::max<qsizetype>(0, rowOf(start) - 1);
    reserveFor(text.size() - (end - start));
    m_text.replace(start, end - start, text);
    noteReplacement(start, end - start, text.size());
    if (text.size() < end - start)
        releaseSpareCapacity();
    markStale(firstRow);
}

// --- characters ------------------------------------------------------------------------------

qsizetype ReceiveRows::unitLength(qsizetype position) const
{
    if (position + 1 < m_text.size() && m_text[position].isHighSurrogate() &&
        m_text[position + 1].isLowSurrogate())
        return 2;
    return 1;
}

qsizetype ReceiveRows::previousPosition(qsizetype position) const
{
    if (position <= 0)
        return 0;
    if (position >= 2 && m_text[position - 1].isLowSurrogate() &&
        m_text[position - 2].isHighSurrogate())
        return position - 2;
    return position - 1;
}

qreal ReceiveRows::advance(qsizetype position) const
{
    if (unitLength(position) == 2)
        return m_widths(QStringView(m_text).sliced(position, 2));
    return advanceOf(m_text[position].unicode());
}

qreal ReceiveRows::advanceOf(char16_t c) const
{
    if (c < 128)
        return m_asciiAdvance[c];
    auto found = m_otherAdvances.constFind(c);
    if (found == m_otherAdvances.constEnd())
        found = m_otherAdvances.insert(c, m_widths(QStringView(&c, 1)));
    return *found;
}

bool ReceiveRows::isRegular(char16_t c) const
{
    if (c < 128)
        return m_asciiRegular[c];
    return m_regularAdvance > 0 && !QChar::isSurrogate(c) && advanceOf(c) == m_regularAdvance;
}

// --- storage ---------------------------------------------------------------------------------

// The text grows by an eighth when it is full, not by doubling as QString does by itself, so
// that a flood holds little more than it shows. A large block grows through realloc, which
// moves its pages rather than copying them. A text shared with a copy someone still holds is
// copied here too, at this size, rather than by the append at twice it.
void ReceiveRows::reserveFor(qsizetype added)
{
    const qsizetype needed = m_text.size() + added;
    if (needed > m_text.capacity() || !m_text.isDetached())
        m_text.reserve(needed + needed / 8);
}

// After a removal: what the text and the positions no longer need goes back, with some room
// kept so that typing and deleting back and forth does not reallocate each time.
void ReceiveRows::releaseSpareCapacity()
{
    if (m_text.isEmpty())
        m_text = QString();
    else if (m_text.capacity() - m_text.size() > m_text.size() / 4 + 4096)
        m_text.squeeze();
    if (m_irregular.capacity() > 2 * m_irregular.size() + 64)
        m_irregular.shrink_to_fit();
}

std::vector<qsizetype> ReceiveRows::irregularIn(qsizetype from, qsizetype to) const
{
    std::vector<qsizetype> found;
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text.constData());
    for (qsizetype i = from; i < to; ++i) {
        if (!isRegular(text[i]))
            found.push_back(i);
    }
    return found;
}

void ReceiveRows::rebuildIrregular()
{
    std::vector<qsizetype> irregular = irregularIn(0, m_text.size());
    irregular.shrink_to_fit();
    m_irregular.swap(irregular);
}

// The positions after an edit move with the text; those inside the replaced range go and the
// inserted text's own come in.
void ReceiveRows::noteReplacement(qsizetype start, qsizetype removed, qsizetype inserted)
{
    const auto first = std::lower_bound(m_irregular.begin(), m_irregular.end(), start);
    const auto last = std::lower_bound(first, m_irregular.end(), start + removed);
    for (auto it = last; it != m_irregular.end(); ++it)
        *it += inserted - removed;
    const std::vector<qsizetype> added = irregularIn(start, start + inserted);
    m_irregular.insert(m_irregular.erase(first, last), added.begin(), added.end());
}

qsizetype ReceiveRows::heldBytes() const
{
    layOut();
    return m_text.capacity() * qsizetype(sizeof(QChar)) +
           qsizetype(m_runs.capacity() * sizeof(RowRun) +
                     m_irregular.capacity() * sizeof(qsizetype));
}

// --- layout ----------------------------------------------------------------------------------

// How many regular characters a row holds: the row loop's own sum, so that the count agrees
// with measuring such a row character by character.
qsizetype ReceiveRows::regularRowLength(int width) const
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
std::pair<qsizetype, bool> ReceiveRows::measureRow(qsizetype position, int width) const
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
qsizetype ReceiveRows::layoutRowCount() const
{
    return m_runs.back().firstRow + m_runs.back().count;
}

std::vector<ReceiveRows::RowRun>::const_iterator ReceiveRows::runOfRow(qsizetype row) const
{
    const auto after =
        std::upper_bound(m_runs.cbegin(), m_runs.cend(), row,
                         [](qsizetype r, const RowRun &run) { return r < run.firstRow; });
    return std::prev(after);
}

qsizetype ReceiveRows::startOfRow(qsizetype row) const
{
    const RowRun &run = *runOfRow(row);
    return run.start + (row - run.firstRow) * run.length;
}

// Runs are contiguous, so a run that continues one of the same row length joins it.
void ReceiveRows::appendRun(qsizetype row, qsizetype start, qsizetype length, qsizetype count) const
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
void ReceiveRows::layOutRows(qsizetype row, qsizetype position) const
{
    const qsizetype size = m_text.size();
    const int width = m_wrapWidth;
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
void ReceiveRows::layoutFromRow(qsizetype row) const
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

void ReceiveRows::markStale(qsizetype row)
{
    m_staleRow = m_staleRow < 0 ? row : std::min(m_staleRow, row);
}

bool ReceiveRows::layOut() const
{
    if (m_staleRow < 0)
        return false;
    layoutFromRow(std::exchange(m_staleRow, -1));
    ++m_layoutPasses;
    return true;
}

void ReceiveRows::relayOut(int wrapWidth)
{
    m_wrapWidth = std::max(1, wrapWidth);
    m_staleRow = -1;
    m_runs.clear();
    layOutRows(0, 0);
    m_runs.shrink_to_fit();
    ++m_layoutPasses;
}

// --- rows --------------------------------------------------------------------------------------

qsizetype ReceiveRows::rowCount() const
{
    layOut();
    return layoutRowCount();
}

qsizetype ReceiveRows::runCount() const
{
    layOut();
    return qsizetype(m_runs.size());
}

qsizetype ReceiveRows::rowStart(qsizetype row) const
{
    layOut();
    return startOfRow(row);
}

qsizetype ReceiveRows::rowOf(qsizetype position) const
{
    layOut();
    if (position <= 0)
        return 0;
    const auto after =
        std::upper_bound(m_runs.cbegin(), m_runs.cend(), position,
                         [](qsizetype p, const RowRun &run) { return p < run.start; });
    const RowRun &run = *std::prev(after);
    const qsizetype inRun = run.length > 0 ? (position - run.start) / run.length : 0;
    return run.firstRow + std::min(inRun, run.count - 1);
}

qsizetype ReceiveRows::rowEnd(qsizetype row) const
{
    if (row + 1 >= rowCount())
        return m_text.size();
    const qsizetype next = rowStart(row + 1);
    return m_text[next - 1] == QLatin1Char('\n') ? next - 1 : next;
}

qsizetype ReceiveRows::rowLimit(qsizetype row) const
{
    return row + 1 >= rowCount() ? m_text.size() : rowStart(row + 1);
}

qreal ReceiveRows::xInRow(qsizetype row, qsizetype position, qreal left) const
{
    qreal x = left;
    for (qsizetype i = rowStart(row); i < position; i += unitLength(i))
        x += advance(i);
    return x;
}

qsizetype ReceiveRows::positionInRow(qsizetype row, qreal x, qreal left) const
{
    const qsizetype end = rowEnd(row);
    for (qsizetype i = rowStart(row); i < end; i += unitLength(i)) {
        const qreal w = advance(i);
        if (x < left + w / 2)
            return i;
        left += w;
    }
    return end;
}

qsizetype ReceiveRows::characterInRow(qsizetype row, qreal x, qreal left) const
{
    for (qsizetype i = rowStart(row), limit = rowLimit(row); i < limit; i += unitLength(i)) {
        const qreal w = advance(i);
        if (x >= left && x < left + w)
            return i;
        left += w;
    }
    return -1;
}

} // namespace lumetra

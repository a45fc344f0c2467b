#include "builder/delimited_text.h"

#include <vector>

namespace cordanex {

namespace {

bool endsCell(char byte)
{
    return byte == '\t' || byte == '\r' || byte == '\n';
}

// Finds the quote that closes a quoted cell whose text starts at from: the first quote that is
// not one of a doubled pair. A text with an unclosed quote would be scanned to its end again
// for every later quoted cell; after the first such scan, where each position's scan ends is
// worked out once from the end of the text.
class ClosingQuotes
{
public:
    explicit ClosingQuotes(const QByteArray &text)
        : m_text(text)
    {}

    // The position of the closing quote, or -1 when there is none.
    qsizetype from(qsizetype pos)
    {
        if (!m_closing.empty())
            return m_closing[size_t(pos - m_knownFrom)];
        const qsizetype found = scan(pos);
        if (found < 0)
            workOutFrom(pos);
        return found;
    }

private:
    qsizetype scan(qsizetype pos) const
    {
        const qsizetype size = m_text.size();
        while (pos < size) {
            if (m_text[pos] == '"') {
                if (pos + 1 < size && m_text[pos + 1] == '"')
                    pos += 2;
                else
                    return pos;
            } else {
                ++pos;
            }
        }
        return -1;
    }

    void workOutFrom(qsizetype first)
    {
        const qsizetype size = m_text.size();
        m_knownFrom = first;
        m_closing.assign(size_t(size - first + 2), -1);
        for (qsizetype pos = size - 1; pos >= first; --pos) {
            const size_t at = size_t(pos - first);
            if (m_text[pos] != '"')
                m_closing[at] = m_closing[at + 1];
            else if (pos + 1 < size && m_text[pos + 1] == '"')
                m_closing[at] = m_closing[at + 2];
            else
                m_closing[at] = pos;
        }
    }

    const QByteArray &m_text;
    qsizetype m_knownFrom = 0;
    std::vector<qsizetype> m_closing; // empty until a scan found no closing quote
};

} // namespace

QList<QByteArrayList> readTabSeparatedRows(const QByteArray &text)
{
    QList<QByteArrayList> rows;
    const qsizetype size = text.size();
    if (size == 0)
        return rows;

    ClosingQuotes closingQuotes(text);
    QByteArrayList row;
    qsizetype pos = 0;
    while (true) {
        QByteArray cell;
        if (pos < size && text[pos] == '"') {
            if (const qsizetype close = closingQuotes.from(pos + 1); close >= 0) {
                cell = text.sliced(pos + 1, close - pos - 1).replace("\"\"", "\"");
                pos = close + 1;
            }
        }
        qsizetype end = pos;
        while (end < size && !endsCell(text[end]))
            ++end;
        cell += text.sliced(pos, end - pos);
        row.append(cell);
        pos = end;

        if (pos == size) {
            rows.append(row);
            return rows;
        }
        if (text[pos] == '\t') {
            ++pos;
            continue;
        }
        pos += (text[pos] == '\r' && pos + 1 < size && text[pos + 1] == '\n') ? 2 : 1;
        rows.append(row);
        row.clear();
        if (pos == size)
            return rows;
    }
}

QByteArray writeDelimitedText(const QList<QByteArrayList> &records, char separator)
{
    QByteArray text;
    for (const QByteArrayList &record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                text += separator;
            const QByteArray &cell = record[i];
            const bool quoted = cell.contains(separator) || cell.contains('"') ||
                                cell.contains('\r') || cell.contains('\n');
            if (quoted)
                text += '"' + QByteArray(cell).replace("\"", "\"\"") + '"';
            else
                text += cell;
        }
        text += "\r\n";
    }
    return text;
}

} // namespace cordanex

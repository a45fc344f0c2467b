#pragma once

// Rows of cells as text: what a spreadsheet puts on the clipboard (tab-separated) and the CSV
// files it opens. GBK text; no GBK character holds a tab, CR, LF, comma or quote byte, so the
// text is cut by bytes.

#include <QByteArrayList>
#include <QList>

namespace cordanex {

// The rows of a tab-separated block: cells are separated by tabs, rows by CR LF, LF or CR, and
// a line break at the very end ends the last row without starting another. A cell that
// begins with a quote runs to the matching closing quote, and may hold tabs, line breaks and
// doubled quotes ("" for "), as spreadsheets quote such cells; anything after its closing
// quote up to the next tab or line break is kept as typed. A quote that is never closed is an
// ordinary character. Every row has at least one cell; an empty text has no row.
QList<QByteArrayList> readTabSeparatedRows(const QByteArray &text);

// The records as lines of cells joined by the separator, each line ended by CR LF. A cell
// holding the separator, a quote, CR or LF is put in quotes, its quotes doubled (RFC 4180).
// With a tab, readTabSeparatedRows() reads the records back.
QByteArray writeDelimitedText(const QList<QByteArrayList> &records, char separator);

} // namespace cordanex

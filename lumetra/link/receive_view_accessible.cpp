#include "link/receive_view_accessible.h"

#include "link/receive_view.h"

#include <QAccessibleWidget>
#include <QFontInfo>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace lumetra {

namespace {

using Range = std::pair<qsizetype, qsizetype>;
constexpr Range noRange{-1, -1};

// Words and sentences are found in a slice around the offset, widened until the segment found
// lies well inside it: the segmentation rules look at the characters next to a boundary, so a
// boundary close to where the slice was cut is not trusted. A received code is one long word,
// and the whole text is never segmented for a question about one place in it.
constexpr qsizetype firstReach = 128;
constexpr qsizetype trustedContext = 32;

QString rgb(const QColor &color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Text attribute values escape the characters that delimit them.
QString escapedAttribute(QString value)
{
    for (const QChar c : {u'\\', u':', u',', u'=', u';', u'"'})
        value.replace(c, QString(u'\\') + c);
    return value;
}

} // namespace

// The receive box as an editable multi-line text: what a screen reader reads and what a
// client such as a dictation tool writes into. Lines are the view's own wrapped rows.
class ReceiveViewAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit ReceiveViewAccessible(ReceiveView *view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return content();
        return QAccessibleWidget::text(type);
    }

    void setText(QAccessible::Text type, const QString &text) override
    {
        if (type == QAccessible::Value)
            view()->replaceRange(0, content().size(), text);
        else
            QAccessibleWidget::setText(type, text);
    }

    // --- text -------------------------------------------------------------------------------

    int characterCount() const override { return int(content().size()); }

    QString text(int startOffset, int endOffset) const override
    {
        const qsizetype size = content().size();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, size);
        const qsizetype end = endOffset < 0 ? size : std::clamp<qsizetype>(endOffset, start, size);
        return content().mid(start, end - start);
    }

    int cursorPosition() const override { return int(view()->cursorPosition()); }
    void setCursorPosition(int position) override { view()->setCursorPosition(position); }

    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !view()->hasSelection())
            return;
        *startOffset = int(std::min(view()->m_anchor, view()->m_cursor));
        *endOffset = int(std::max(view()->m_anchor, view()->m_cursor));
    }

    // The box has one selection, so adding one replaces it.
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            view()->setCursorPosition(view()->cursorPosition());
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            view()->setSelection(startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        const qsizetype position = resolved(offset);
        return answer(position < 0 ? noRange : segmentAt(position, boundaryType), startOffset,
                      endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override
    {
        const qsizetype position = resolved(offset);
        return answer(position < 0 ? noRange : segmentBefore(position, boundaryType), startOffset,
                      endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override
    {
        const qsizetype position = resolved(offset);
        return answer(position < 0 ? noRange : segmentAfter(position, boundaryType), startOffset,
                      endOffset);
    }

    // Screen coordinates, from the view's rows and advances.
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= content().size())
            return QRect();
        QRect rect = view()->characterBox(offset).toAlignedRect();
        rect.moveTopLeft(view()->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        // The pixel's centre decides between two characters that share it.
        const QPointF local = view()->viewport()->mapFromGlobal(QPointF(point) + QPointF(.5, .5));
        return int(view()->characterAt(local));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        const qsizetype size = content().size();
        // The start wins when both ends do not fit.
        view()->ensureRowVisible(rows().rowOf(std::clamp<qsizetype>(endIndex, 0, size)));
        view()->ensureRowVisible(rows().rowOf(std::clamp<qsizetype>(startIndex, 0, size)));
    }

    // One font and one colour throughout, so the attributes run over the whole text.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const qsizetype position = resolved(offset);
        if (position < 0) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = int(content().size());
        const QFontInfo font(view()->font());
        const QPalette &palette = view()->palette();
        return QStringLiteral("background-color:%1;color:%2;font-family:\"%3\";font-size:%4pt;"
                              "font-style:%5;font-weight:%6;text-position:baseline;")
            .arg(rgb(palette.color(QPalette::Base)), rgb(palette.color(QPalette::Text)),
                 escapedAttribute(font.family()), QString::number(qRound(font.pointSizeF())),
                 font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"),
                 font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal"));
    }

    // --- editable text: the same path as typing, so edits are laid out, announced and
    // signalled as the user's are --------------------------------------------------------------

    void insertText(int offset, const QString &text) override
    {
        view()->replaceRange(offset, offset, text);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        view()->replaceRange(startOffset, endOffset, QString());
    }

    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        view()->replaceRange(startOffset, endOffset, text);
    }

private:
    ReceiveView *view() const { return static_cast<ReceiveView *>(widget()); }
    const ReceiveRows &rows() const { return view()->m_rows; }
    const QString &content() const { return rows().text(); }

    // By convention -2 asks about the caret and -1 about the end of the text.
    qsizetype resolved(int offset) const
    {
        if (offset == -2)
            return view()->cursorPosition();
        if (offset == -1)
            return content().size();
        return offset >= 0 && offset <= content().size() ? offset : -1;
    }

    QString answer(Range range, int *startOffset, int *endOffset) const
    {
        *startOffset = int(range.first);
        *endOffset = int(range.second);
        if (range == noRange)
            return QString();
        return content().mid(range.first, range.second - range.first);
    }

    Range rowRange(qsizetype row) const { return {rows().rowStart(row), rows().rowLimit(row)}; }

    // A paragraph runs up to and with its line break.
    Range paragraphAt(qsizetype position) const
    {
        const QStringView text(content());
        const qsizetype start = text.first(position).lastIndexOf(u'\n') + 1;
        const qsizetype next = text.indexOf(u'\n', position);
        return {start, next < 0 ? text.size() : next + 1};
    }

    Range segmentAt(qsizetype position, QAccessible::TextBoundaryType type) const
    {
        const qsizetype size = content().size();
        switch (type) {
        case QAccessible::LineBoundary:
            return rowRange(rows().rowOf(position));
        case QAccessible::ParagraphBoundary:
            return paragraphAt(position);
        case QAccessible::NoBoundary:
            return {0, size};
        case QAccessible::CharBoundary:
            return position < size ? segmentOf(position, QTextBoundaryFinder::Grapheme) : noRange;
        case QAccessible::WordBoundary:
        case QAccessible::SentenceBoundary:
            // At the very end, the last word or sentence is meant.
            if (size == 0)
                return noRange;
            return segmentOf(std::min(position, size - 1), type == QAccessible::WordBoundary
                                                               ? QTextBoundaryFinder::Word
                                                               : QTextBoundaryFinder::Sentence);
        }
        return noRange;
    }

    Range segmentBefore(qsizetype position, QAccessible::TextBoundaryType type) const
    {
        if (type == QAccessible::NoBoundary)
            return noRange;
        if (type == QAccessible::LineBoundary) {
            const qsizetype row = rows().rowOf(position);
            return row > 0 ? rowRange(row - 1) : noRange;
        }
        const Range at = segmentAt(position, type);
        const qsizetype start = at == noRange ? position : at.first;
        return start > 0 ? segmentAt(start - 1, type) : noRange;
    }

    Range segmentAfter(qsizetype position, QAccessible::TextBoundaryType type) const
    {
        if (type == QAccessible::NoBoundary)
            return noRange;
        if (type == QAccessible::LineBoundary) {
            const qsizetype row = rows().rowOf(position);
            return row + 1 < rows().rowCount() ? rowRange(row + 1) : noRange;
        }
        const Range at = segmentAt(position, type);
        const qsizetype size = content().size();
        if (at == noRange)
            return noRange;
        if (at.second < size)
            return segmentAt(at.second, type);
        // A text that ends with a line break has an empty paragraph after it, as it has an
        // empty row.
        if (type == QAccessible::ParagraphBoundary && at.second > at.first &&
            content()[at.second - 1] == u'\n')
            return {size, size};
        return noRange;
    }

    // The segment that holds the character at the position: from the nearest start or end of
    // an item at or before it to the next one after it, as Qt's own text interfaces count.
    Range segmentOf(qsizetype position, QTextBoundaryFinder::BoundaryType type) const
    {
        const QStringView text(content());
        const auto itemEdge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
        for (qsizetype reach = firstReach;; reach *= 4) {
            const qsizetype from = std::max<qsizetype>(0, position - reach);
            const qsizetype to = std::min(text.size(), position + reach + 1);
            const qsizetype length = to - from;
            QTextBoundaryFinder finder(type, text.sliced(from, length));
            finder.setPosition(position - from);
            qsizetype start = position - from;
            while (start > 0 && !(finder.boundaryReasons() & itemEdge))
                start = finder.toPreviousBoundary();
            qsizetype end = start;
            do {
                end = finder.toNextBoundary();
            } while (end > 0 && end < length && !(finder.boundaryReasons() & itemEdge));
            if (end < 0)
                end = length;
            const bool startTrusted = from == 0 || start >= trustedContext;
            const bool endTrusted = to == text.size() || end <= length - trustedContext;
            if (startTrusted && endTrusted)
                return {from + start, from + end};
        }
    }
};

namespace {

QAccessibleInterface *receiveViewInterface(const QString &className, QObject *object)
{
    if (className != QLatin1StringView(ReceiveView::staticMetaObject.className()))
        return nullptr;
    auto *view = qobject_cast<ReceiveView *>(object);
    return view ? new ReceiveViewAccessible(view) : nullptr;
}

} // namespace

// Installed from the view's constructor rather than by a static initialiser: the view lives in
// a static library, whose unreferenced objects the linker drops, and Qt empties its factory
// list when the application object is destroyed. No query for a view can come before the
// view exists, and installing the same factory again is a no-op.
void installReceiveViewAccessibility()
{
    QAccessible::installFactory(receiveViewInterface);
}

} // namespace lumetra

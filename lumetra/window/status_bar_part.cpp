#include "window/status_bar_part.h"

#include <QEvent>

namespace lumetra {

StatusBarPart::StatusBarPart(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
}

int StatusBarPart::textRoom() const
{
    // Without an indent of its own, a framed label indents its text by half an "x".
    int indent = this->indent();
    if (indent < 0 && frameWidth() > 0)
        indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    return contentsRect().width() - 2 * margin() - std::max(indent, 0);
}

bool StatusBarPart::isTextCut() const
{
    return fontMetrics().horizontalAdvance(text()) > textRoom();
}

// Decided when the tooltip is asked for, so that it follows every new text, a resize of the
// window and a change of font alike.
bool StatusBarPart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        setToolTip(isTextCut() ? text() : QString());
    return QLabel::event(event);
}

} // namespace lumetra

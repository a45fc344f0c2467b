#include "desktop/context_menu_key.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace desktop {

namespace {

class ContextMenuKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The key first reaches the window, then the focus widget: act once, on the widget.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F10 ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        // An open menu keeps its own keys.
        if (QApplication::activePopupWidget())
            return false;
        auto *control = static_cast<QWidget *>(watched);
        if (!control->isEnabled())
            return true;
        // Where Qt puts the Menu key's menu: the caret, or an item view's current item.
        const QRect caret = control->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint pos = caret.isValid() ? caret.center() : control->rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, pos, control->mapToGlobal(pos));
        QApplication::sendEvent(control, &menuEvent);
        return true;
    }
};

} // namespace

void installContextMenuKey(QApplication &application)
{
    static const char installedName[] = "desktopContextMenuKey";
    if (application.findChild<QObject *>(QLatin1String(installedName), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ContextMenuKeyFilter(&application);
    filter->setObjectName(QLatin1String(installedName));
    application.installEventFilter(filter);
}

} // namespace desktop

#include "keyboard_walk.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace keyboard_walk {

namespace {

QString describe(const QString &windowName, QAccessibleInterface *node)
{
    const QObject *object = node->object();
    const QString objectName = object ? object->objectName() : QString();
    return QStringLiteral("%1: %2 (role %3)")
        .arg(windowName, objectName.isEmpty() ? QStringLiteral("<unnamed>") : objectName)
        .arg(int(node->role()));
}

bool isRepeatedCharacter(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() >= 2 && trimmed.count(trimmed.front()) == trimmed.size();
}

void walk(QAccessibleInterface *node, const QString &windowName, QStringList &faults, int depth)
{
    if (!node || !node->isValid() || depth > 64)
        return;
    const QAccessible::State state = node->state();
    // Only the controls themselves: an item view's cells are read through their view.
    const bool ownWidget = node->object() && node->object()->isWidgetType();
    if (ownWidget && !state.invisible) {
        const QString name = node->text(QAccessible::Name);
        if (state.focusable && name.trimmed().isEmpty())
            faults += describe(windowName, node) + QStringLiteral(" is focusable without a name");
        if (node->role() == QAccessible::StaticText && isRepeatedCharacter(name))
            faults += describe(windowName, node) +
                      QStringLiteral(" is a label of one repeated character: ") + name.left(8);
    }
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), windowName, faults, depth + 1);
}

// Tab stops at one of a set of exclusive choices (radio buttons), the arrow keys move among
// them: the set a button belongs to, or null.
const QObject *choiceSet(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button || !button->isCheckable())
        return nullptr;
    if (button->group() && button->group()->exclusive())
        return button->group();
    return button->autoExclusive() ? button->parentWidget() : nullptr;
}

QString nameOf(const QWidget *widget)
{
    return widget ? QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                                  QLatin1String(widget->metaObject()->className()))
                  : QStringLiteral("nothing");
}

} // namespace

QStringList accessibilityFaults(QWidget *window, const QString &windowName)
{
    QStringList faults;
    walk(QAccessible::queryAccessibleInterface(window), windowName, faults, 0);
    return faults;
}

QString escapeFault(QWidget *window, const QString &windowName)
{
    QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, Qt::Key_Escape);
    if (QTest::qWaitFor([window] { return !window->isVisible(); }))
        return {};
    return QStringLiteral("%1: Esc in %2 left the window open").arg(windowName, nameOf(focus));
}

QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() == window && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy() && widget->isVisibleTo(window) && widget->isEnabled())
            stops.append(widget);
    }
    return stops;
}

QStringList tabWalkFaults(QWidget *window, const QString &windowName, bool backwards)
{
    QStringList faults;
    const QList<QWidget *> stops = tabStops(window);
    // From the control the window gives the focus, or else from its first control.
    QWidget *start = window->focusWidget();
    if (!start) {
        QWidget *next = window->nextInFocusChain();
        while (next != window && !stops.contains(next))
            next = next->nextInFocusChain();
        start = next;
    }
    start->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([start] { return QApplication::focusWidget() == start; }))
        return {windowName + QStringLiteral(": no control takes the focus")};
    const QString direction = backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    QSet<QWidget *> reached{start};
    const int limit = 4 * int(stops.size()) + 8;
    bool back = false;
    for (int press = 0; press < limit && !back; ++press) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *to = QApplication::focusWidget();
        if (!to || to->window() != window) {
            faults += QStringLiteral("%1: %2 from %3 left the window")
                          .arg(windowName, direction, nameOf(from));
            return faults;
        }
        reached.insert(to);
        back = to == start;
    }
    if (!back)
        faults += QStringLiteral("%1: %2 from %3 never came back")
                      .arg(windowName, direction, nameOf(start));
    QSet<const QObject *> choicesReached;
    for (const QWidget *widget : std::as_const(reached))
        choicesReached.insert(choiceSet(widget));
    for (QWidget *stop : stops) {
        const QObject *set = choiceSet(stop);
        if (!reached.contains(stop) && !(set && choicesReached.contains(set)))
            faults +=
                QStringLiteral("%1: %2 never reached %3").arg(windowName, direction, nameOf(stop));
    }
    return faults;
}

} // namespace keyboard_walk

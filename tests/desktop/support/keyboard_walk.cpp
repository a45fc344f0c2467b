/*
 * Implements the table-driven keyboard and screen-reader tests that a tool provides through a
 * ToolStart and a list of menu rows. Every check starts a fresh tool, opens one row's window
 * through its open function and gathers faults as strings, which are reported together in one
 * QVERIFY2 message. The accessibility walk flags focusable controls without a name and labels made
 * of one repeated character. Esc must close the window, and Tab and Shift+Tab must come back to
 * their start having reached every tab stop. Shift+F10 must open a menu holding the listed entry,
 * and the help text must contain every registered key and the tools version.
 */
#include "keyboard_walk.h"

#include "desktop/help_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace keyboard_walk {

namespace {

// Produces "window: objectName (role N)", with "<unnamed>" standing in for an empty object name
// and the role given as its enum number.
QString describe(const QString &windowName, QAccessibleInterface *node)
{
    const QObject *object = node->object();
    const QString objectName = object ? object->objectName() : QString();
    return QStringLiteral("%1: %2 (role %3)")
        .arg(windowName, objectName.isEmpty() ? QStringLiteral("<unnamed>") : objectName)
        .arg(int(node->role()));
}

// "----" and "  ==  " count as repeated characters; a single "-" does not, because at least two
// characters are needed.
bool isRepeatedCharacter(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() >= 2 && trimmed.count(trimmed.front()) == trimmed.size();
}

// Recurses depth-first through the accessibility tree and stops past depth 64 so the walk cannot
// run away. The children of an invisible node are still walked; only the node itself is skipped.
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
    // Qt makes autoExclusive buttons exclusive among siblings that share a parent, so the parent
    // widget stands for their set.
    return button->autoExclusive() ? button->parentWidget() : nullptr;
}

// Used in fault messages; a null widget is written as "nothing".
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

namespace {

// Depth-first search for any node whose object has the given object name, capped at depth 64 like
// walk.
bool holds(QAccessibleInterface *node, const QString &objectName, int depth)
{
    if (!node || !node->isValid() || depth > 64)
        return false;
    if (node->object() && node->object()->objectName() == objectName)
        return true;
    for (int i = 0; i < node->childCount(); ++i) {
        if (holds(node->child(i), objectName, depth + 1))
            return true;
    }
    return false;
}

} // namespace

bool isInAccessibleTree(QWidget *window, const QString &objectName)
{
    return holds(QAccessible::queryAccessibleInterface(window), objectName, 0);
}

// Esc goes to the focused control, because that is where a user's key lands. The window has
// qWaitFor's default time to hide, and an empty string means it closed.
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
    // findChildren is recursive, so the window() test drops controls that belong to dialogs
    // parented inside this window.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // A widget with a focus proxy is left out, because the focus goes to the proxy, which is
        // counted on its own.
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
        // Follows the focus chain to the first tab stop. If the chain comes back round to the
        // window without finding one, the window itself becomes the start.
        while (next != window && !stops.contains(next))
            next = next->nextInFocusChain();
        start = next;
    }
    start->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([start] { return QApplication::focusWidget() == start; }))
        return {windowName + QStringLiteral(": no control takes the focus")};
    const QString direction = backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    QSet<QWidget *> reached{start};
    // Allows several full rounds: with 5 stops the walk gives up after 28 presses and reports that
    // Tab never came back.
    const int limit = 4 * int(stops.size()) + 8;
    bool back = false;
    for (int press = 0; press < limit && !back; ++press) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *to = QApplication::focusWidget();
        // Focus that is lost or lands in another window ends the walk at once, since later presses
        // would not be in this window.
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
    // Tab stops at only one button of an exclusive set, so reaching any member counts for the
    // whole set; non-choice widgets add null here, which the check below never looks up.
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

// Starts the tool once only to read the row names; each row carries just an index, so every test
// function starts a tool of its own.
void addWindowRows(const ToolStart &start)
{
    QTest::addColumn<int>("window");
    const QList<WindowRow> windows = start().windows;
    for (int i = 0; i < windows.size(); ++i)
        QTest::newRow(qPrintable(windows[i].name)) << i;
}

namespace {

// The window of the table opened in a fresh tool; null, with the reason in faults, if it does
// not open.
QWidget *openInFreshTool(const ToolStart &start, int window, StartedTool &started,
                         QStringList &faults)
{
    // started is filled for the caller, which keeps it for as long as it uses the returned window.
    started = start();
    if (!started.tool) {
        faults += QStringLiteral("the tool did not start");
        return nullptr;
    }
    const WindowRow &row = started.windows.at(window);
    QWidget *opened = row.open();
    if (!opened)
        faults += row.name + QStringLiteral(" did not open");
    return opened;
}

} // namespace

QStringList readAndEscapeFaults(const ToolStart &start, int window)
{
    StartedTool started;
    QStringList faults;
    QWidget *opened = openInFreshTool(start, window, started, faults);
    if (!opened)
        return faults;
    const QString &name = started.windows.at(window).name;
    // The tree is read before Esc is pressed, because Esc closes the window.
    faults += accessibilityFaults(opened, name);
    if (const QString escape = escapeFault(opened, name); !escape.isEmpty())
        faults += escape;
    return faults;
}

QStringList tabRoundFaults(const ToolStart &start, int window)
{
    QStringList faults;
    // Each direction gets a fresh tool, so the focus left by the forward walk cannot shape the
    // backward one.
    for (const bool backwards : {false, true}) {
        StartedTool started;
        QWidget *opened = openInFreshTool(start, window, started, faults);
        if (!opened)
            return faults;
        const QString &name = started.windows.at(window).name;
        // A window with no tab stops returns only this fault, and any faults gathered so far are
        // dropped.
        if (tabStops(opened).isEmpty())
            return {name + QStringLiteral(" has no control Tab can reach")};
        faults += tabWalkFaults(opened, name, backwards);
    }
    return faults;
}

void WindowTableTest::everyWindowIsReadableAndClosesOnEsc_data()
{
    addWindowRows(m_start);
}

void WindowTableTest::everyWindowIsReadableAndClosesOnEsc()
{
    QFETCH(int, window);
    const QStringList faults = readAndEscapeFaults(m_start, window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void WindowTableTest::tabGoesRoundEveryWindow_data()
{
    addWindowRows(m_start);
}

void WindowTableTest::tabGoesRoundEveryWindow()
{
    QFETCH(int, window);
    const QStringList faults = tabRoundFaults(m_start, window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void WindowTableTest::shiftF10OpensTheFocusedControlsMenu_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry");
    for (const MenuRow &row : std::as_const(m_menus))
        QTest::newRow(qPrintable(row.name)) << row.control << row.entry;
}

void WindowTableTest::shiftF10OpensTheFocusedControlsMenu()
{
    QFETCH(QString, control);
    QFETCH(QString, entry);
    const StartedTool started = m_start();
    QVERIFY(started.tool);
    // Row 0 is taken to be the main window, where the menu rows' controls are looked up.
    QWidget *main = started.windows.at(0).open();
    QVERIFY(main);
    auto *widget = main->findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    widget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget);
    const QStringList entries = menuOpenedBy(widget, QKeySequence(Qt::SHIFT | Qt::Key_F10));
    // The entries are joined and searched as a substring, so an entry may be just part of an
    // action's text, such as "(&P)".
    QVERIFY2(entries.join(u'|').contains(entry), qPrintable(entries.join(u'|')));
}

// Every window open, so that each has made its keys.
void WindowTableTest::helpNamesEveryKeyAndTheVersion()
{
    const StartedTool started = m_start();
    QVERIFY(started.tool);
    QWidget *main = started.windows.at(0).open();
    QVERIFY(main);
    for (const WindowRow &row : started.windows.mid(1))
        QVERIFY2(row.open(), qPrintable(row.name));
    // findChildren is recursive, so keys on actions and shortcuts in windows parented to the main
    // window are counted too.
    const QList<QKeySequence> keys = registeredKeys(main);
    QVERIFY(keys.contains(QKeySequence(Qt::Key_F1)));

    auto *help = main->findChild<desktop::HelpWindow *>();
    QVERIFY(help);
    const QString text = help->text();
    QCOMPARE(keysMissingFrom(text, keys), QStringList());
    QVERIFY(text.contains(QStringLiteral("Shift+F10")));
    QVERIFY(text.contains(desktop::toolsVersion()));
}

// The zero-delay timer is set before the key is sent, so it fires at the first event processing
// after that: inside the menu's own loop if the key opens one with exec, otherwise in qWaitFor. If
// no popup is a QMenu, the list comes back empty, and "<no answer>" means the timer never ran.
QStringList menuOpenedBy(QWidget *widget, const QKeySequence &key)
{
    QStringList entries;
    bool looked = false;
    QTimer::singleShot(0, widget, [&entries, &looked] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *action : menu->actions())
                entries.append(action->text());
            menu->close();
        }
        looked = true;
    });
    QTest::keySequence(widget, key);
    if (!QTest::qWaitFor([&looked] { return looked; }))
        return {QStringLiteral("<no answer>")};
    return entries;
}

// Collects every shortcut of the QAction and QShortcut objects found anywhere below the window;
// duplicates are kept.
QList<QKeySequence> registeredKeys(const QObject *window)
{
    QList<QKeySequence> keys;
    for (const QAction *action : window->findChildren<QAction *>())
        keys += action->shortcuts();
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>())
        keys += shortcut->keys();
    return keys;
}

QStringList keysMissingFrom(const QString &text, const QList<QKeySequence> &keys)
{
    QStringList missing;
    for (const QKeySequence &key : keys) {
        // PortableText spells Ctrl+B as "Ctrl+B", so the help must write each key in exactly that
        // form to be found.
        const QString written = key.toString(QKeySequence::PortableText);
        if (!text.contains(written))
            missing += written;
    }
    return missing;
}

} // namespace keyboard_walk

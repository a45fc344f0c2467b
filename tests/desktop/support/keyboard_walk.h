#pragma once

// What every window of both tools must offer a screen reader and a keyboard user, checked the
// same way for each: the walk over a window's accessibility tree, Esc, and Tab and Shift+Tab
// round the window. Each finding names the window and the control (object name and role), so
// that a failure says where to look. A tool's test lists its windows in one table of
// WindowRow; a new window is one more row.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace keyboard_walk {

struct WindowRow
{
    QString name;
    // Opens the window from the main window as a user would, and returns it shown.
    std::function<QWidget *()> open;
};

// Focusable controls without a name or a text of their own, and labels whose text is a single
// character repeated, over the window's whole accessibility tree.
QStringList accessibilityFaults(QWidget *window, const QString &windowName);

// Empty when Esc, sent to the window's focus widget, hides the window.
QString escapeFault(QWidget *window, const QString &windowName);

// The controls Tab can reach: focusable by Tab, shown and enabled, in window and no other.
QList<QWidget *> tabStops(QWidget *window);

// Tab from the window's focus widget, or its first control (Shift+Tab when backwards), until the
// focus comes back to it, at most a few rounds: the controls of tabStops that were never reached,
// or a trap (a text box that types a tab keeps the focus for good), as findings.
QStringList tabWalkFaults(QWidget *window, const QString &windowName, bool backwards);

} // namespace keyboard_walk

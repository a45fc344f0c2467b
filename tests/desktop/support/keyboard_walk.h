#pragma once

// What every window of both tools must offer a screen reader and a keyboard user, checked the
// same way for each: the walk over a window's accessibility tree, Esc, and Tab and Shift+Tab
// round the window. Each finding names the window and the control (object name and role), so
// that a failure says where to look. A tool's test lists its windows in one table of
// WindowRow; a new window is one more row.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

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

// Whether a reader finds the control of that object name walking down from window.
bool isInAccessibleTree(QWidget *window, const QString &objectName);

// Empty when Esc, sent to the window's focus widget, hides the window.
QString escapeFault(QWidget *window, const QString &windowName);

// The controls Tab can reach: focusable by Tab, shown and enabled, in window and no other.
QList<QWidget *> tabStops(QWidget *window);

// Tab from the window's focus widget, or its first control (Shift+Tab when backwards), until the
// focus comes back to it, at most a few rounds: the controls of tabStops that were never reached,
// or a trap (a text box that types a tab keeps the focus for good), as findings.
QStringList tabWalkFaults(QWidget *window, const QString &windowName, bool backwards);

// A tool started afresh at its main window, and the table of its windows; the windows open
// from what tool keeps alive.
struct StartedTool
{
    std::shared_ptr<void> tool;
    QList<WindowRow> windows;
};
using ToolStart = std::function<StartedTool()>;

// One test row per window of the table, named by the window, holding its index ("window").
void addWindowRows(const ToolStart &start);

// The window opened in a fresh tool and walked: its accessibility faults, then whether Esc
// closes it.
QStringList readAndEscapeFaults(const ToolStart &start, int window);

// The window opened in a fresh tool for each way round, and Tab and then Shift+Tab taken round it.
QStringList tabRoundFaults(const ToolStart &start, int window);

// The texts of the menu that key opens in widget, which is then closed: a menu run by exec()
// is read while it runs, one shown by popup() right after.
QStringList menuOpenedBy(QWidget *widget, const QKeySequence &key);

// Every key the actions and shortcuts under window register.
QList<QKeySequence> registeredKeys(const QObject *window);

// Those of keys that text does not name as Qt writes them portably (Ctrl+Shift+Z, Esc, F12).
QStringList keysMissingFrom(const QString &text, const QList<QKeySequence> &keys);

// The walk over every window of a tool's table as test functions: each window read through the
// accessibility tree and closed with Esc, and Tab and Shift+Tab taken round it. A tool's test
// runs it beside its own test object (QTest::qExec).
// Besides, Shift+F10 on each control of menus opens that control's own menu, and the help that
// F1 opens (a window of the table) names every key the tool's windows register, and the version.
class WindowTableTest : public QObject
{
    Q_OBJECT

public:
    struct MenuRow
    {
        QString name;
        QString control; // its object name in the main window, the table's first window
        QString entry;   // the text, or a part of it, of an entry of its own menu
    };

    WindowTableTest(ToolStart start, QList<MenuRow> menus)
        : m_start(std::move(start))
        , m_menus(std::move(menus))
    {}

private slots:
    void everyWindowIsReadableAndClosesOnEsc_data();
    void everyWindowIsReadableAndClosesOnEsc();
    void tabGoesRoundEveryWindow_data();
    void tabGoesRoundEveryWindow();
    void shiftF10OpensTheFocusedControlsMenu_data();
    void shiftF10OpensTheFocusedControlsMenu();
    void helpNamesEveryKeyAndTheVersion();

private:
    ToolStart m_start;
    QList<MenuRow> m_menus;
};

} // namespace keyboard_walk

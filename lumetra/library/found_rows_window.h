#pragma once

// A window of the tool's own listing rows of the library found for the user (在码库中查找,
// 查找重复): a summary, the rows (flat, or under group headings), and 重新查找. Enter or a
// double-click on a row chooses it. The rows are held by persistent indexes of the library
// list, so a row deleted or replaced by 打开 meanwhile is known as gone. While the window is
// open, a change of what it was made from marks it out of date until 重新查找 (F5): the user
// reads the results and picks among them, and a list that rebuilt itself at every change would
// move the row under the cursor.

#include <QDialog>
#include <QPersistentModelIndex>
#include <QPointer>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumetra {

class FoundRowsWindow : public QDialog
{
    Q_OBJECT

public:
    // Object names, for tests and the accessibility tree.
    static inline const QString summaryName = QStringLiteral("foundSummary");
    static inline const QString staleName = QStringLiteral("foundStale");
    static inline const QString resultsName = QStringLiteral("foundResults");
    static inline const QString refreshName = QStringLiteral("foundRefresh");

    // listName is the results list's name on the accessibility bus; staleText says what
    // changed.
    FoundRowsWindow(const QString &title, const QString &listName, const QStringList &columns,
                    const QString &staleText, QWidget *parent = nullptr);

    QTreeWidget *results() const { return m_results; }

    // Empties the list and clears the out-of-date mark.
    void clearResults(const QString &summary);
    // A group heading (a top-level row of one cell across the columns), or a row that chooses
    // libraryRow, at the top level or under a heading.
    QTreeWidgetItem *addGroup(const QString &text);
    QTreeWidgetItem *addRow(QTreeWidgetItem *group, const QStringList &texts,
                            const QPersistentModelIndex &libraryRow);
    // Shows the list from its top, the first row that chooses one current.
    void showResults();

    // What the window was made from changed.
    void markStale();
    bool isStale() const { return m_stale; }

    // The control the window is about, which its first place keeps clear of where it can.
    void keepClearOf(const QWidget *control) { m_keepClear = control; }

signals:
    void rowChosen(const QPersistentModelIndex &libraryRow);
    void refreshRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseItem(const QTreeWidgetItem *item);

    QLabel *m_summary = nullptr;
    QLabel *m_staleNote = nullptr;
    QTreeWidget *m_results = nullptr;
    QPushButton *m_refresh = nullptr;
    bool m_stale = false;
    bool m_placed = false;
    QPointer<const QWidget> m_keepClear;
};

} // namespace lumetra

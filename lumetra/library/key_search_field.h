#pragma once

// Finding a key in the library list: Ctrl+F over the list opens a search field floating over
// its header, and typing shows only the rows whose key name holds the text. The rows stay the
// library as they are; only the view hides some of them, so every library operation still works
// on the real rows. A hidden row is never selected, so no button acts on a row out of sight.
// Esc closes the field and shows every row again, with the selection from before the search
// when the user picked nothing meanwhile.

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>

class QLineEdit;
class QShortcut;
class QTreeWidget;

namespace lumetra {

class KeySearchField : public QObject
{
    Q_OBJECT

public:
    static inline const QString fieldName = QStringLiteral("librarySearchField");

    // Works on the list's key-name column; the field lies over the list's header, a
    // child of the list's parent.
    explicit KeySearchField(QTreeWidget *list, QObject *parent = nullptr);

    bool isOpen() const;
    QLineEdit *field() const { return m_field; }

public slots:
    // Opens the field with the focus in it, or selects its text when it is open.
    void open();
    // Shows every row again and puts the selection back (see above).
    void close();
    // Selects the next shown row after the selected one, from the top after the last.
    void findNext();

signals:
    // Enter or F3 selected a row and made it the current one.
    void rowFound();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilter();
    void filterNewRows(int first, int last);
    void keepHiddenRowsUnselected();
    void noteWhetherTheUserChose();
    void selectRows(const QList<int> &rows);
    QList<int> selectedRows() const;
    bool rowMatches(int row, const QByteArray &searched) const;
    void placeField();

    QTreeWidget *m_list = nullptr;
    QLineEdit *m_field = nullptr;
    QShortcut *m_closeShortcut = nullptr;
    QShortcut *m_nextShortcut = nullptr;

    // The list before the search, put back by close() unless the user picked rows meanwhile.
    QList<QPersistentModelIndex> m_selectionBefore;
    QPersistentModelIndex m_currentBefore;
    int m_scrollBefore = 0;
    // What the filter itself left selected: a selection that differs from it, or a row of it
    // deleted, is the user's choice, which the filter keeps from then on.
    QList<QPersistentModelIndex> m_selectionLeft;
    bool m_userChose = false;
    bool m_updating = false;
};

} // namespace lumetra

#pragma once

// The library's undoable changes: every change of the rows (加入码库, 替换选中, 修改按键, 删除,
// 打开) is one command on the panel's undo stack, and nothing else changes the rows. A command
// holds the rows that are out of the list (a deleted row, the rows 打开 gave up) as the very
// items, so that undo puts every cell back as it was. Undo and redo touch the rows only: never
// the send box, the receive box or a file.

#include <QList>
#include <QUndoCommand>
#include <QVariant>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace lumetra {

// The list as the commands change it. After an undo or a redo the row it brought back or changed
// is selected and scrolled to; the first run of a command (the operation itself) leaves the
// selection to the operation.
class LibraryRows
{
public:
    explicit LibraryRows(QTreeWidget *list)
        : m_list(list)
    {}

    int count() const;
    void insert(int row, std::unique_ptr<QTreeWidgetItem> item);
    std::unique_ptr<QTreeWidgetItem> take(int row);
    // The cells' display values, as set (an unset cell has none).
    QList<QVariant> cells(int row, const QList<int> &columns) const;
    void setCells(int row, const QList<int> &columns, const QList<QVariant> &values);
    // Puts the given rows in place of all the list's rows in one step and hands back the old ones.
    std::vector<std::unique_ptr<QTreeWidgetItem>>
    exchangeAll(std::vector<std::unique_ptr<QTreeWidgetItem>> rows);
    void selectOnly(int row);
    void selectNone();

private:
    static void unhide(QTreeWidgetItem *item);

    QTreeWidget *m_list;
};

// A command's name in the menu and the undo texts: the operation and the key or file it acted
// on, e.g. 加入码库 “Power”. A name too long for a menu is cut.
QString operationText(const QString &operation, const QString &name);

// A row comes into the list at a place (加入码库) or goes out of it (删除); undo does the other.
class RowPresenceCommand final : public QUndoCommand
{
public:
    // Puts item in at row.
    RowPresenceCommand(LibraryRows &rows, int row, std::unique_ptr<QTreeWidgetItem> item,
                       const QString &text);
    // Takes the row out.
    RowPresenceCommand(LibraryRows &rows, int row, const QString &text);
    ~RowPresenceCommand() override;

    void redo() override;
    void undo() override;

private:
    void putIn();
    void takeOut();

    LibraryRows &m_rows;
    int m_row;
    bool m_adds;
    bool m_done = false;
    std::unique_ptr<QTreeWidgetItem> m_outside;
};

// Some cells of one row get new texts (替换选中: length and data; 修改按键: the key name).
class CellsCommand final : public QUndoCommand
{
public:
    CellsCommand(LibraryRows &rows, int row, const QList<int> &columns,
                 const QList<QVariant> &values, const QString &text);

    void redo() override;
    void undo() override;

private:
    void apply(const QList<QVariant> &values);

    LibraryRows &m_rows;
    int m_row;
    QList<int> m_columns;
    QList<QVariant> m_before;
    QList<QVariant> m_after;
    bool m_done = false;
};

// 打开: the file's rows take the place of the whole list.
class WholeListCommand final : public QUndoCommand
{
public:
    WholeListCommand(LibraryRows &rows, std::vector<std::unique_ptr<QTreeWidgetItem>> newRows,
                     const QString &text);
    ~WholeListCommand() override;

    void redo() override;
    void undo() override;

private:
    void exchange();

    LibraryRows &m_rows;
    std::vector<std::unique_ptr<QTreeWidgetItem>> m_outside;
    bool m_done = false;
};

} // namespace lumetra

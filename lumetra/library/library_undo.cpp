#include "library/library_undo.h"

#include "library/library_texts.h"

#include <QItemSelectionModel>
#include <QTreeWidget>

namespace lumetra {

namespace {

// Long enough for a key name or a file name; a line loaded from a file may hold anything.
constexpr int kLongestNameShown = 40;

} // namespace

int LibraryRows::count() const
{
    return m_list->topLevelItemCount();
}

void LibraryRows::insert(int row, std::unique_ptr<QTreeWidgetItem> item)
{
    m_list->insertTopLevelItem(row, item.release());
}

// Hiding is the search's, for rows in sight of it: a row that goes out is let go of it, or it would
// come back hidden after the search had been closed. The search filters the rows that come in.
void LibraryRows::unhide(QTreeWidgetItem *item)
{
    if (item && item->isHidden())
        item->setHidden(false);
}

std::unique_ptr<QTreeWidgetItem> LibraryRows::take(int row)
{
    unhide(m_list->topLevelItem(row));
    return std::unique_ptr<QTreeWidgetItem>(m_list->takeTopLevelItem(row));
}

QList<QVariant> LibraryRows::cells(int row, const QList<int> &columns) const
{
    QList<QVariant> values;
    const QTreeWidgetItem *item = m_list->topLevelItem(row);
    for (const int column : columns)
        values.append(item ? item->data(column, Qt::DisplayRole) : QVariant());
    return values;
}

void LibraryRows::setCells(int row, const QList<int> &columns, const QList<QVariant> &values)
{
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    if (!item)
        return;
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        item->setData(columns.at(i), Qt::DisplayRole, values.at(i));
}

std::vector<std::unique_ptr<QTreeWidgetItem>>
LibraryRows::exchangeAll(std::vector<std::unique_ptr<QTreeWidgetItem>> rows)
{
    for (int row = 0; row < count(); ++row)
        unhide(m_list->topLevelItem(row));
    // One removal and one insertion for the whole list: row by row, the view would lay itself
    // out each time.
    const QList<QTreeWidgetItem *> taken = m_list->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem *> incoming;
    incoming.reserve(qsizetype(rows.size()));
    for (std::unique_ptr<QTreeWidgetItem> &row : rows)
        incoming.append(row.release());
    m_list->addTopLevelItems(incoming);

    std::vector<std::unique_ptr<QTreeWidgetItem>> old;
    old.reserve(std::size_t(taken.size()));
    for (QTreeWidgetItem *item : taken)
        old.emplace_back(item);
    return old;
}

void LibraryRows::selectOnly(int row)
{
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    if (!item)
        return;
    m_list->selectionModel()->setCurrentIndex(m_list->indexFromItem(item),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    m_list->scrollToItem(item);
}

void LibraryRows::selectNone()
{
    m_list->clearSelection();
}

QString operationText(const QString &operation, const QString &name)
{
    // A line break would cut the text short in QUndoCommand::setText.
    QString shown = name;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return operation + QStringLiteral(" “") + cutWithEllipsis(shown, kLongestNameShown) +
           QStringLiteral("”");
}

RowPresenceCommand::RowPresenceCommand(LibraryRows &rows, int row,
                                       std::unique_ptr<QTreeWidgetItem> item, const QString &text)
    : QUndoCommand(text)
    , m_rows(rows)
    , m_row(row)
    , m_adds(true)
    , m_outside(std::move(item))
{}

RowPresenceCommand::RowPresenceCommand(LibraryRows &rows, int row, const QString &text)
    : QUndoCommand(text)
    , m_rows(rows)
    , m_row(row)
    , m_adds(false)
{}

RowPresenceCommand::~RowPresenceCommand() = default;

void RowPresenceCommand::redo()
{
    if (m_adds)
        putIn();
    else
        takeOut();
    m_done = true;
}

void RowPresenceCommand::undo()
{
    if (m_adds)
        takeOut();
    else
        putIn();
}

void RowPresenceCommand::putIn()
{
    m_rows.insert(m_row, std::move(m_outside));
    if (m_done)
        m_rows.selectOnly(m_row);
}

void RowPresenceCommand::takeOut()
{
    m_outside = m_rows.take(m_row);
}

CellsCommand::CellsCommand(LibraryRows &rows, int row, const QList<int> &columns,
                           const QList<QVariant> &values, const QString &text)
    : QUndoCommand(text)
    , m_rows(rows)
    , m_row(row)
    , m_columns(columns)
    , m_before(rows.cells(row, columns))
    , m_after(values)
{}

void CellsCommand::redo()
{
    apply(m_after);
    m_done = true;
}

void CellsCommand::undo()
{
    apply(m_before);
}

void CellsCommand::apply(const QList<QVariant> &values)
{
    m_rows.setCells(m_row, m_columns, values);
    if (m_done)
        m_rows.selectOnly(m_row);
}

WholeListCommand::WholeListCommand(LibraryRows &rows,
                                   std::vector<std::unique_ptr<QTreeWidgetItem>> newRows,
                                   const QString &text)
    : QUndoCommand(text)
    , m_rows(rows)
    , m_outside(std::move(newRows))
{}

WholeListCommand::~WholeListCommand() = default;

void WholeListCommand::redo()
{
    exchange();
    m_done = true;
}

void WholeListCommand::undo()
{
    exchange();
}

// Either way round the list ends with nothing selected, as 打开 leaves it.
void WholeListCommand::exchange()
{
    m_outside = m_rows.exchangeAll(std::move(m_outside));
    m_rows.selectNone();
}

} // namespace lumetra

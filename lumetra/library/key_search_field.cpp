#include "library/key_search_field.h"

#include "desktop/gbk_text_entry.h"
#include "gbk/gbk_text.h"
#include "library/key_search.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace lumetra {

namespace {

constexpr int keyNameColumn = 0;

} // namespace

KeySearchField::KeySearchField(QTreeWidget *list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
    // A child of the list's parent, laid over the list's header: a screen reader finds it there
    // (a list's accessible children are its cells, never its child widgets), and it does not
    // scroll with the rows.
    m_field = new QLineEdit(list->parentWidget());
    m_field->setObjectName(fieldName);
    m_field->setAccessibleName(QStringLiteral("查找按键"));
    m_field->setPlaceholderText(QStringLiteral("查找按键（Esc 关闭，回车或 F3 找下一个）"));
    desktop::keepToGbkLine(m_field);
    m_field->hide();
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &KeySearchField::applyFilter);

    // On the list and its children only: the list may lie outside a narrow window, and a field
    // opened over a list out of sight would filter rows nobody sees.
    const auto makeShortcut = [list](const QKeySequence &key) {
        auto *shortcut = new QShortcut(key, list);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        return shortcut;
    };
    // The field is no child of the list, so its keys are the field's too.
    const auto makeFieldShortcut = [this](const QKeySequence &key) {
        auto *shortcut = new QShortcut(key, m_field);
        shortcut->setContext(Qt::WidgetShortcut);
        return shortcut;
    };
    for (QShortcut *find :
         {makeShortcut(QKeySequence::Find), makeFieldShortcut(QKeySequence::Find)})
        connect(find, &QShortcut::activated, this, &KeySearchField::open);
    // Esc closes the window; while the field is open it closes the field instead, wherever the
    // focus is (a click on a button takes it from the list), so that a search never ends with
    // the library thrown away.
    m_closeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), list);
    m_closeShortcut->setContext(Qt::WindowShortcut);
    m_closeShortcut->setEnabled(false);
    connect(m_closeShortcut, &QShortcut::activated, this, &KeySearchField::close);
    m_nextShortcut = makeShortcut(QKeySequence(Qt::Key_F3));
    m_nextShortcut->setEnabled(false);
    connect(m_nextShortcut, &QShortcut::activated, this, &KeySearchField::findNext);
    connect(makeFieldShortcut(QKeySequence(Qt::Key_F3)), &QShortcut::activated, this,
            &KeySearchField::findNext);
    // Tab from the open field goes on to the rows it filters, Shift+Tab back to what comes
    // before the list; closed, the field is out of the chain.
    if (QWidget *before = list->previousInFocusChain(); before && before != list)
        QWidget::setTabOrder(before, m_field);

    connect(list->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parentIndex, int first, int last) {
                if (!parentIndex.isValid())
                    filterNewRows(first, last);
            });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KeySearchField::keepHiddenRowsUnselected);
    list->header()->installEventFilter(this);
}

bool KeySearchField::isOpen() const
{
    return !m_field->isHidden();
}

void KeySearchField::open()
{
    if (isOpen()) {
        m_field->setFocus(Qt::ShortcutFocusReason);
        m_field->selectAll();
        return;
    }
    m_selectionBefore.clear();
    for (const int row : selectedRows())
        m_selectionBefore.append(m_list->model()->index(row, keyNameColumn));
    m_selectionLeft = m_selectionBefore;
    m_currentBefore = m_list->currentIndex();
    m_scrollBefore = m_list->verticalScrollBar()->value();
    m_userChose = false;

    placeField();
    m_field->show();
    m_field->raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_closeShortcut->setEnabled(true);
    m_nextShortcut->setEnabled(true);
}

void KeySearchField::close()
{
    if (!isOpen())
        return;
    noteWhetherTheUserChose();
    {
        const QSignalBlocker blocker(m_field);
        m_field->clear();
    }
    m_field->hide();
    m_closeShortcut->setEnabled(false);
    m_nextShortcut->setEnabled(false);

    m_updating = true;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        m_list->topLevelItem(row)->setHidden(false);
    // The scroll range must count every row again before the old position can be set.
    m_list->doItemsLayout();
    if (!m_userChose) {
        QList<int> rows;
        for (const QPersistentModelIndex &index : std::as_const(m_selectionBefore))
            rows.append(index.row());
        selectRows(rows);
        if (m_currentBefore.isValid()) {
            m_list->selectionModel()->setCurrentIndex(m_currentBefore,
                                                      QItemSelectionModel::NoUpdate);
        }
        m_list->verticalScrollBar()->setValue(m_scrollBefore);
    } else if (QTreeWidgetItem *current = m_list->currentItem()) {
        m_list->scrollToItem(current);
    }
    m_updating = false;
    m_selectionBefore.clear();
    m_selectionLeft.clear();
    m_list->setFocus(Qt::OtherFocusReason);
}

void KeySearchField::findNext()
{
    const int count = m_list->topLevelItemCount();
    if (!isOpen() || count == 0)
        return;
    const QList<int> selected = selectedRows();
    const int from = selected.isEmpty() ? -1 : selected.first();
    for (int step = 1; step <= count; ++step) {
        const int row = (from + step) % count;
        QTreeWidgetItem *item = m_list->topLevelItem(row);
        if (item->isHidden())
            continue;
        m_updating = true;
        selectRows({row});
        m_list->selectionModel()->setCurrentIndex(m_list->model()->index(row, keyNameColumn),
                                                  QItemSelectionModel::NoUpdate);
        m_updating = false;
        m_list->scrollToItem(item);
        m_userChose = true;
        emit rowFound();
        return;
    }
}

bool KeySearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Taken here: the field passes Enter on, and the list would report it as activating
        // its current row.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            findNext();
            return true;
        }
    }
    // The header follows the viewport's width, which changes as the scroll bar comes and goes.
    if (watched == m_list->header() && event->type() == QEvent::Resize && isOpen())
        placeField();
    return QObject::eventFilter(watched, event);
}

void KeySearchField::applyFilter()
{
    if (!isOpen())
        return;
    noteWhetherTheUserChose();
    QList<int> wanted;
    if (m_userChose) {
        wanted = selectedRows();
    } else {
        for (const QPersistentModelIndex &index : std::as_const(m_selectionBefore))
            wanted.append(index.row());
    }

    m_updating = true;
    const QByteArray searched = gbk::fromUnicode(m_field->text());
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        m_list->topLevelItem(row)->setHidden(!rowMatches(row, searched));
    }
    QList<int> kept;
    for (const int row : std::as_const(wanted)) {
        if (row >= 0 && !m_list->topLevelItem(row)->isHidden())
            kept.append(row);
    }
    selectRows(kept);
    // Keyboard moves start from the current row, which must be one in sight.
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid() && m_list->isRowHidden(current.row(), QModelIndex()) && !kept.isEmpty()) {
        m_list->selectionModel()->setCurrentIndex(m_list->model()->index(kept.first(), 0),
                                                  QItemSelectionModel::NoUpdate);
    }
    m_updating = false;

    m_selectionLeft.clear();
    for (const int row : std::as_const(kept))
        m_selectionLeft.append(m_list->model()->index(row, keyNameColumn));
}

// Rows added while the field is open (加入码库, 打开) are shown only when their names match,
// like every other row. A row renamed meanwhile stays in sight until the text changes.
void KeySearchField::filterNewRows(int first, int last)
{
    if (!isOpen())
        return;
    const QByteArray searched = gbk::fromUnicode(m_field->text());
    for (int row = first; row <= last; ++row)
        m_list->topLevelItem(row)->setHidden(!rowMatches(row, searched));
}

// A selection by the user (Ctrl+A, Shift and a click) or by the program may take in hidden
// rows; they are let go at once, so that the lowest selected row is always one in sight.
void KeySearchField::keepHiddenRowsUnselected()
{
    if (!isOpen() || m_updating)
        return;
    QList<int> shown;
    const QList<int> selected = selectedRows();
    for (const int row : selected) {
        if (!m_list->topLevelItem(row)->isHidden())
            shown.append(row);
    }
    if (shown.size() == selected.size())
        return;
    m_updating = true;
    selectRows(shown);
    m_updating = false;
}

void KeySearchField::noteWhetherTheUserChose()
{
    if (m_userChose)
        return;
    QList<int> left;
    for (const QPersistentModelIndex &index : std::as_const(m_selectionLeft)) {
        if (!index.isValid()) {
            m_userChose = true; // a row the filter left selected was deleted
            return;
        }
        left.append(index.row());
    }
    std::sort(left.begin(), left.end());
    m_userChose = left != selectedRows();
}

void KeySearchField::selectRows(const QList<int> &rows)
{
    const QAbstractItemModel *model = m_list->model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection selection;
    for (const int row : rows) {
        if (row >= 0 && row < model->rowCount())
            selection.select(model->index(row, 0), model->index(row, lastColumn));
    }
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// The selected rows in ascending order, each once.
QList<int> KeySearchField::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool KeySearchField::rowMatches(int row, const QByteArray &searched) const
{
    return keyNameContains(gbk::fromUnicode(m_list->topLevelItem(row)->text(keyNameColumn)),
                           searched);
}

// Over the header, as wide as the rows: the field hides the column titles while it is open but
// none of the rows, and moves nothing.
void KeySearchField::placeField()
{
    const QHeaderView *header = m_list->header();
    const QPoint topLeft = header->mapTo(m_field->parentWidget(), QPoint(0, 0));
    m_field->setGeometry(topLeft.x(), topLeft.y(), header->width(),
                         qMax(header->height(), m_field->sizeHint().height()));
}

} // namespace lumetra

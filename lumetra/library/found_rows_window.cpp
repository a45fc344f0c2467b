/*
 * Lists rows found in the library, either flat or under bold headings, and each row item keeps a
 * persistent index to its library row. The caller calls clearResults with a summary, adds groups
 * and rows, then calls showResults. A double click or Enter on a row emits rowChosen with that
 * index; headings carry no index and are ignored. The refresh button and F5 emit refreshRequested,
 * and markStale shows a note until the next clearResults.
 */
#include "library/found_rows_window.h"

#include "window/beside_main_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace lumetra {

namespace {

// Only row items have data under this role, which is how showResults and chooseItem tell rows from
// headings.
constexpr int libraryRowRole = Qt::UserRole;

} // namespace

FoundRowsWindow::FoundRowsWindow(const QString &title, const QString &listName,
                                 const QStringList &columns, const QString &staleText,
                                 QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);

    m_summary = new QLabel(this);
    m_summary->setObjectName(summaryName);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Holds the caller's text and stays hidden until markStale.
    m_staleNote = new QLabel(staleText, this);
    m_staleNote->setObjectName(staleName);
    m_staleNote->setWordWrap(true);
    QPalette warningColours = m_staleNote->palette();
    warningColours.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    m_staleNote->setPalette(warningColours);
    m_staleNote->hide();

    m_results = new QTreeWidget(this);
    m_results->setObjectName(resultsName);
    m_results->setAccessibleName(listName);
    // The texts given to addRow fill these columns in order.
    m_results->setColumnCount(int(columns.size()));
    m_results->setHeaderLabels(columns);
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setAllColumnsShowFocus(true);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->header()->setStretchLastSection(true);
    // Lets eventFilter see Enter before the tree or the dialog handles it.
    m_results->installEventFilter(this);
    connect(m_results, &QTreeWidget::itemDoubleClicked, this,
            [this](const QTreeWidgetItem *item) { chooseItem(item); });

    // Alt+R as its mnemonic, and F5 as everywhere things are looked at again.
    m_refresh = new QPushButton(QStringLiteral("重新查找(&R)"), this);
    m_refresh->setObjectName(refreshName);
    m_refresh->setToolTip(QStringLiteral("F5"));
    connect(m_refresh, &QPushButton::clicked, this, &FoundRowsWindow::refreshRequested);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            &FoundRowsWindow::refreshRequested);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_refresh, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter belongs to the list, where it chooses a row; no button takes it.
    for (QAbstractButton *button : buttons->buttons()) {
        // Covers Close and the refresh button alike, so Enter pressed in the list is never routed
        // to either of them.
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_staleNote);
    layout->addWidget(m_results, 1);
    layout->addWidget(buttons);
    setTabOrder(m_results, m_refresh);
    resize(600, 420);
}

void FoundRowsWindow::clearResults(const QString &summary)
{
    m_results->clear();
    m_summary->setText(summary);
    m_stale = false;
    m_staleNote->hide();
}

QTreeWidgetItem *FoundRowsWindow::addGroup(const QString &text)
{
    auto *item = new QTreeWidgetItem(m_results, {text});
    item->setFirstColumnSpanned(true);
    QFont bold = m_results->font();
    bold.setBold(true);
    item->setFont(0, bold);
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem *FoundRowsWindow::addRow(QTreeWidgetItem *group, const QStringList &texts,
                                         const QPersistentModelIndex &libraryRow)
{
    // A null group puts the row at top level, which gives a flat list when there are no headings.
    auto *item = group ? new QTreeWidgetItem(group, texts) : new QTreeWidgetItem(m_results, texts);
    // A persistent index keeps pointing at the same library row when other rows are inserted or
    // removed before the choice.
    item->setData(0, libraryRowRole, QVariant::fromValue(libraryRow));
    return item;
}

void FoundRowsWindow::showResults()
{
    m_results->expandAll();
    // Every cell whole where the window has room; the last column takes the rest.
    for (int column = 0; column + 1 < m_results->columnCount(); ++column)
        m_results->resizeColumnToContents(column);
    // Selects the first item that has a library row, skipping headings, so that Enter pressed
    // straight away chooses a real row.
    for (QTreeWidgetItemIterator it(m_results); *it; ++it) {
        if ((*it)->data(0, libraryRowRole).isValid()) {
            m_results->setCurrentItem(*it);
            break;
        }
    }
    m_results->scrollToTop();
    // Focus goes to the list so that Enter and the arrow keys act on it at once.
    m_results->setFocus(Qt::OtherFocusReason);
}

void FoundRowsWindow::markStale()
{
    // std::exchange returns the previous value, so later calls return here until clearResults
    // resets the flag.
    if (std::exchange(m_stale, true))
        return;
    m_staleNote->show();
}

// Beside the main window the first time; later where the user left it.
void FoundRowsWindow::showEvent(QShowEvent *event)
{
    if (!std::exchange(m_placed, true))
        placeBesideMainWindow(this, m_keepClear);
    QDialog::showEvent(event);
}

// Enter on a row chooses it; on a heading it does nothing, and it never reaches the dialog,
// which would take it for a default button.
bool FoundRowsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_results && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The current item may be null or a heading; chooseItem does nothing for either.
            chooseItem(m_results->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FoundRowsWindow::chooseItem(const QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QVariant libraryRow = item->data(0, libraryRowRole);
    // An invalid QVariant means the item is a heading.
    if (libraryRow.isValid())
        emit rowChosen(libraryRow.value<QPersistentModelIndex>());
}

} // namespace lumetra

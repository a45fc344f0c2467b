/*
 * Runs the 批量生成 window: a three-column table where names and payloads are typed or pasted and the
 * batch's commands appear. Each button goes through buildAndShow, which reads the assistant's form
 * through m_currentForm at that moment, converts every row to GBK, builds the batch, and refreshes
 * the command column and status line. copyAll and save then write the returned records, tab- or
 * comma-separated. Editing a name or payload clears that row's command through the itemChanged
 * connection, and keepAnEmptyLastRow keeps a blank row at the bottom after edits, pastes and
 * removals. The table's shortcuts are QActions that the context menu also lists.
 */
#include "window/batch_window.h"

#include "builder/delimited_text.h"
#include "gbk/gbk_text.h"
#include "window/gbk_characters_validator.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace cordanex {

namespace {

// A file that could not be saved is logged under this category.
Q_LOGGING_CATEGORY(lcBatch, "cordanex.batch")

constexpr int initialRowCount = 12;
// Text colour of the command cell of a row whose payload was refused; see showLine.
const QColor faultColour(0xC0, 0x00, 0x00);

// Names and payloads are edited in a box that keeps to GBK and has no length limit of its own
// (the payload check judges the length); the command column is the batch's, not the user's.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The command column gets no editor, so it stays read-only even on a double click. The other
    // columns get a line edit with the GBK validator and no length cap, lifting QLineEdit's
    // default maximum.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (index.column() == BatchWindow::CommandColumn)
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setMaxLength(std::numeric_limits<int>::max());
            line->setValidator(new GbkCharactersValidator(line));
        }
        return editor;
    }
};

} // namespace

// The dialogs may be null; save then builds and shows the batch but asks for no file. m_lastPath
// starts as a bare file name, which the first save dialog opens with.
BatchWindow::BatchWindow(std::function<CommandForm()> currentForm,
                         std::shared_ptr<BatchDialogs> dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_currentForm(std::move(currentForm))
    , m_dialogs(std::move(dialogs))
    , m_lastPath(QStringLiteral("批量命令.csv"))
{
    setObjectName(QStringLiteral("batchWindow"));
    setWindowTitle(QStringLiteral("批量生成"));
    // A window of its own would not take the assistant's Chinese face.
    if (parent)
        setFont(parent->font());
    resize(860, 520);
    // Fetched once from the style and reused for every refused row.
    m_faultIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);

    auto *hint = new QLabel(
        QStringLiteral("在“名称”和“数据”两列输入，或从电子表格复制这两列后在表格里按Ctrl+V粘贴。"
                       "生成时用主窗口当前的发送端口、波特率、数据位设置、HEX/ASCII格式、"
                       "RS485设备和两个选项，每行一条命令。"),
        this);
    hint->setObjectName(QStringLiteral("batchHint"));
    hint->setWordWrap(true);

    createTable();

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("batchStatus"));
    m_status->setAccessibleName(QStringLiteral("生成结果"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_generateButton = new QPushButton(QStringLiteral("生成(&G)"), this);
    m_generateButton->setObjectName(QStringLiteral("generateButton"));
    m_copyAllButton = new QPushButton(QStringLiteral("复制全部(&C)"), this);
    m_copyAllButton->setObjectName(QStringLiteral("copyAllButton"));
    m_copyAllButton->setToolTip(QStringLiteral("每行“名称<Tab>命令”，可直接粘贴到电子表格"));
    m_saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    m_saveButton->setObjectName(QStringLiteral("saveBatchButton"));
    m_saveButton->setToolTip(QStringLiteral("保存为CSV文件（名称,命令）"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_generateButton);
    buttons->addWidget(m_copyAllButton);
    buttons->addWidget(m_saveButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    // Tab navigation inside the table is off, so Tab goes from the table straight to 生成, then
    // 复制全部, then 保存.
    setTabOrder(m_table, m_generateButton);
    setTabOrder(m_generateButton, m_copyAllButton);
    setTabOrder(m_copyAllButton, m_saveButton);

    connect(m_generateButton, &QPushButton::clicked, this, &BatchWindow::generate);
    connect(m_copyAllButton, &QPushButton::clicked, this, &BatchWindow::copyAll);
    connect(m_saveButton, &QPushButton::clicked, this, &BatchWindow::save);
}

void BatchWindow::createTable()
{
    // Starts with initialRowCount empty rows; more come from keepAnEmptyLastRow and pasteRows.
    m_table = new QTableWidget(initialRowCount, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("batchTable"));
    m_table->setAccessibleName(QStringLiteral("批量生成表格"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("名称"), QStringLiteral("数据"), QStringLiteral("命令")});
    m_table->setItemDelegate(new CellDelegate(m_table));
    // AnyKeyPressed lets typing into a selected cell start editing it directly, as in a
    // spreadsheet.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // Tab leaves the table for the buttons; the arrow keys move from cell to cell.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setColumnWidth(NameColumn, 150);
    m_table->setColumnWidth(PayloadColumn, 230);
    // The command column takes whatever width is left.
    m_table->horizontalHeader()->setStretchLastSection(true);

    addTableAction(QStringLiteral("复制"), QKeySequence::Copy, "copyCellsAction",
                   &BatchWindow::copySelectedCells);
    addTableAction(QStringLiteral("粘贴"), QKeySequence::Paste, "pasteRowsAction",
                   &BatchWindow::pasteRows);
    addTableAction(QStringLiteral("清除内容"), QKeySequence(Qt::Key_Delete), "clearCellsAction",
                   &BatchWindow::clearSelectedCells);
    addTableAction(QStringLiteral("删除行"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
                   "removeRowsAction", &BatchWindow::removeSelectedRows);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &BatchWindow::showTableMenu);
    // Every item change, whether typed, pasted or cleared, goes through forgetCommandOf.
    connect(m_table, &QTableWidget::itemChanged, this, &BatchWindow::forgetCommandOf);
}

QAction *BatchWindow::addTableAction(const QString &text, const QKeySequence &shortcut,
                                     const char *name, void (BatchWindow::*slot)())
{
    // Added to the table so the shortcut is live there; m_tableActions lets the context menu show
    // the same actions with their keys.
    auto *action = new QAction(text, m_table);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // Only while the table itself has the focus: a cell being edited keeps its own keys.
    action->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(action);
    connect(action, &QAction::triggered, this, slot);
    m_tableActions.append(action);
    return action;
}

void BatchWindow::showTableMenu(const QPoint &pos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("batchTableMenu"));
    menu.addActions(m_tableActions);
    // A table reports pos in viewport coordinates, hence the viewport's mapToGlobal; exec blocks
    // until the menu closes.
    menu.exec(m_table->viewport()->mapToGlobal(pos));
}

// Esc closes the window, as it closes the assistant; a cell being edited takes it first.
void BatchWindow::keyPressEvent(QKeyEvent *event)
{
    // Only bare Esc closes; with a modifier the key goes on to QWidget's handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString BatchWindow::cellText(int row, int column) const
{
    const QTableWidgetItem *item = m_table->item(row, column);
    // A cell never typed into has no item and reads as empty.
    return item ? item->text() : QString();
}

void BatchWindow::setCellText(int row, int column, const QString &text)
{
    // Writes to the cell's existing item, or creates one for a cell that has none.
    if (QTableWidgetItem *item = m_table->item(row, column))
        item->setText(text);
    else
        m_table->setItem(row, column, new QTableWidgetItem(text));
}

// Cells hold Qt's text, LF for a line break a pasted cell may hold; the batch takes GBK.
QList<BatchRow> BatchWindow::tableRows() const
{
    QList<BatchRow> rows;
    rows.reserve(m_table->rowCount());
    // One BatchRow per table row, empty rows included, so entry i is table row i; buildAndShow
    // matches batch lines to rows by that index.
    for (int row = 0; row < m_table->rowCount(); ++row)
        rows.append({gbk::fromEditorText(cellText(row, NameColumn)),
                     gbk::fromEditorText(cellText(row, PayloadColumn))});
    return rows;
}

QList<QByteArrayList> BatchWindow::buildAndShow()
{
    // The form is read at build time, so changes made in the main window since the last build take
    // effect.
    const CommandForm form = m_currentForm();
    const QList<BatchRow> rows = tableRows();
    const CommandBatch batch = BuildCommandBatch(form, rows);
    // A row the batch gives no line for gets an empty line, which clears any older command there.
    for (int row = 0; row < m_table->rowCount(); ++row)
        showLine(row, row < batch.lines.size() ? batch.lines[row] : BatchLine{});
    m_status->setText(gbk::toUnicode(batchSummary(form, batch)));
    // The records come from the same rows and batch that were just shown.
    return batchRecords(rows, batch);
}

// A row whose payload fails its check shows the message in red with a warning sign, and says
// so to a screen reader, which reads neither colour nor icon.
void BatchWindow::showLine(int row, const BatchLine &line)
{
    // Each call makes a new item that can be selected but not edited; an empty BatchLine blanks
    // the cell. The tooltip holds the whole text, which the unwrapped column may cut off.
    const QString text = gbk::toEditorText(line.text);
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setToolTip(text);
    if (line.result == BatchResult::Refused) {
        item->setForeground(faultColour);
        item->setIcon(m_faultIcon);
        item->setData(Qt::AccessibleTextRole, QStringLiteral("数据有误：") + text);
    }
    m_table->setItem(row, CommandColumn, item);
}

// A command no longer matches a row whose name or payload changed: it goes until the next 生成.
void BatchWindow::forgetCommandOf(QTableWidgetItem *item)
{
    // A change in the command column, such as one showLine makes, is not a name or payload edit
    // and must not clear the command just put there.
    if (item->column() == CommandColumn)
        return;
    const QTableWidgetItem *command = m_table->item(item->row(), CommandColumn);
    // Only a row that has a command is rewritten, so typing into a fresh row leaves its command
    // cell alone.
    if (command && !command->text().isEmpty())
        showLine(item->row(), BatchLine{});
    // Typing into the last row makes it non-empty, so a blank row is added below it.
    keepAnEmptyLastRow();
}

// The table always ends in an empty row to type into.
void BatchWindow::keepAnEmptyLastRow()
{
    // Example: with 12 rows and a name typed in row 11, last is 11 and row 12 is inserted. With
    // every row removed, last is -1 and row 0 is inserted.
    const int last = m_table->rowCount() - 1;
    if (last < 0 || !cellText(last, NameColumn).isEmpty() ||
        !cellText(last, PayloadColumn).isEmpty())
        m_table->insertRow(last + 1);
}

void BatchWindow::generate()
{
    // The records are not needed here; only the table and status line change.
    buildAndShow();
}

void BatchWindow::copyAll()
{
    const QList<QByteArrayList> records = buildAndShow();
    if (records.isEmpty())
        return; // the status line says why
    // The clipboard takes Qt text, so the GBK tab-separated bytes go back through the editor
    // conversion. The row count is appended to the summary that buildAndShow just wrote.
    QGuiApplication::clipboard()->setText(gbk::toEditorText(writeDelimitedText(records, '\t')));
    m_status->setText(m_status->text() +
                      QStringLiteral("已把%1行复制到剪贴板。").arg(records.size()));
}

void BatchWindow::save()
{
    const QList<QByteArrayList> records = buildAndShow();
    // Without dialogs no path can be chosen, so the batch is only shown.
    if (records.isEmpty() || !m_dialogs)
        return;
    const std::optional<QString> chosen = m_dialogs->chooseCsvFile(this, m_lastPath);
    // A cancel gives nothing, and an empty path is treated the same.
    if (!chosen || chosen->isEmpty())
        return;
    QString target = *chosen;
    // A name without a suffix gets .csv: out becomes out.csv, while out.txt stays as chosen. The
    // existence check runs on the final name, since the dialog itself does not ask about
    // replacing.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".csv");
    // Remembered before the replace question, so the next dialog opens on this name even if the
    // user declines.
    m_lastPath = target;
    const QString fileName = QFileInfo(target).fileName();
    if (QFileInfo::exists(target) &&
        !m_dialogs->confirm(this, QStringLiteral("文件“%1”已存在，确定要替换吗？").arg(fileName)))
        return;

    // Written whole or not at all: a failed save leaves the old file as it was.
    const QByteArray bytes = writeDelimitedText(records, ',');
    // QSaveFile writes to a temporary file and replaces the target only on commit. A short write
    // fails the save before commit is reached.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcBatch) << "cannot save" << target << file.errorString();
        m_dialogs->warn(this, QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(target));
        return;
    }
    m_status->setText(m_status->text() + QStringLiteral("已保存到“%1”。").arg(fileName));
}

void BatchWindow::pasteRows()
{
    // Clipboard text is narrowed to GBK characters before splitting, as the cell editors accept
    // only those.
    const QList<QByteArrayList> rows = readTabSeparatedRows(
        gbk::fromUnicode(gbk::keepGbkCharacters(QGuiApplication::clipboard()->text())));
    if (rows.isEmpty())
        return;
    const QModelIndex current = m_table->currentIndex();
    // Without a current cell, the paste starts at row 0. A current payload cell starts it in the
    // payload column; a name or command cell starts it in the name column.
    const int top = current.isValid() ? current.row() : 0;
    const int left =
        current.isValid() && current.column() == PayloadColumn ? PayloadColumn : NameColumn;
    // The table grows to fit the paste but never shrinks here.
    if (m_table->rowCount() < top + rows.size())
        m_table->setRowCount(int(top + rows.size()));
    int right = left;
    for (int row = 0; row < rows.size(); ++row) {
        const QByteArrayList &cells = rows[row];
        // Fields past the payload column are dropped. Example: the current cell is row 3's name
        // and the clipboard has two lines of three fields. Rows 3 and 4 get a name and a payload,
        // each third field is dropped, right ends at 1, and the table has at least 5 rows.
        for (int cell = 0; cell < cells.size() && left + cell <= PayloadColumn; ++cell) {
            setCellText(top + row, left + cell, gbk::toEditorText(cells[cell]));
            right = std::max(right, left + cell);
        }
    }
    m_table->clearSelection();
    // The pasted block becomes the selection, spanning every pasted row and the widest column
    // written.
    m_table->setRangeSelected(
        QTableWidgetSelectionRange(top, left, int(top + rows.size() - 1), right), true);
    keepAnEmptyLastRow();
}

void BatchWindow::copySelectedCells()
{
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (ranges.isEmpty())
        return;
    // The bounding rectangle of all selected ranges, of which Ctrl-click can make several.
    int top = ranges.first().topRow();
    int bottom = ranges.first().bottomRow();
    int left = ranges.first().leftColumn();
    int right = ranges.first().rightColumn();
    for (const QTableWidgetSelectionRange &range : ranges) {
        top = std::min(top, range.topRow());
        bottom = std::max(bottom, range.bottomRow());
        left = std::min(left, range.leftColumn());
        right = std::max(right, range.rightColumn());
    }
    // Cells outside the selection but inside the rectangle around it are copied empty.
    const QItemSelectionModel *selection = m_table->selectionModel();
    // Example: selecting row 0's name and row 2's payload gives three records of two fields, with
    // only those two fields filled.
    QList<QByteArrayList> records;
    for (int row = top; row <= bottom; ++row) {
        QByteArrayList record;
        for (int column = left; column <= right; ++column) {
            const bool selected = selection->isSelected(m_table->model()->index(row, column));
            record.append(selected ? gbk::fromEditorText(cellText(row, column)) : QByteArray());
        }
        records.append(record);
    }
    // Tab-separated and converted as copyAll's output is.
    QGuiApplication::clipboard()->setText(gbk::toEditorText(writeDelimitedText(records, '\t')));
}

void BatchWindow::clearSelectedCells()
{
    // By place, not by item: clearing a name replaces the row's command item.
    QList<std::pair<int, int>> cells;
    // Cells that have no item are not among the selected items and need no clearing; the command
    // column is left to the batch.
    for (const QTableWidgetItem *item : m_table->selectedItems()) {
        if (item->column() != CommandColumn)
            cells.append({item->row(), item->column()});
    }
    for (const auto &[row, column] : cells)
        setCellText(row, column, QString());
}

void BatchWindow::removeSelectedRows()
{
    QList<int> rows;
    for (const QTableWidgetSelectionRange &range : m_table->selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.append(row);
    }
    // Descending order, so removing a row does not shift the rows still to be removed; unique then
    // drops rows covered by two ranges. Example: ranges 2-4 and 3-5 give 5,4,4,3,3,2, then
    // 5,4,3,2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows)
        m_table->removeRow(row);
    // Removing every row, or the blank last one, is followed by a new blank row.
    keepAnEmptyLastRow();
}

} // namespace cordanex

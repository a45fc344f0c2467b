#include "link/traffic_window.h"

#include "library/save_flow.h"
#include "link/traffic_model.h"
#include "link/traffic_text.h"
#include "window/beside_main_window.h"

#include "desktop/gbk_text_entry.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace lumetra {

namespace {

// A name without a suffix gets ".txt"; any other suffix is kept.
const SavedFileKind kTextFile{{QStringLiteral("文本文件（*.txt）"), QStringLiteral("*.txt")},
                              trafficFileTargetPath};

// How many characters from the start of text fit into width.
qsizetype fittingLength(const QString &text, const QFontMetrics &metrics, int width)
{
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        used += metrics.horizontalAdvance(text[i]);
        if (used > width)
            return i;
    }
    return text.size();
}

// Paints a cell with its text laid out once. The style's own item painting lays a cell's text
// out up to three times (to measure, to elide, to draw), and that is most of what a repaint of
// the open window costs while the link is busy. The bytes are cut as fitRunText() says, every
// other text is elided at the right.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget *widget = cell.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Background, selection and focus come from the style; the text rectangle is the
        // cell's width whatever the text, so the style is asked without one.
        const QString text = std::exchange(cell.text, QString());
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        cell.text = QStringLiteral("0");
        // The style keeps a margin on each side of the text rectangle.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                                   .adjusted(margin, 0, -margin, 0);

        const QString shown =
            index.column() == TrafficModel::BytesColumn
                ? fitRunText(text, index.data(TrafficModel::ByteCountRole).toLongLong(),
                             cell.fontMetrics, textRect.width())
                : cell.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
        const QPalette::ColorGroup group =
            !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (cell.state & QStyle::State_Active) ? QPalette::Normal
                                                  : QPalette::Inactive;
        const QPalette::ColorRole role =
            cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setClipRect(textRect);
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(group, role));
        painter->drawText(textRect, int(cell.displayAlignment) | Qt::TextSingleLine, shown);
        painter->restore();
    }
};

} // namespace

QString fitRunText(const QString &cellText, qint64 runSize, const QFontMetrics &metrics, int width)
{
    const QString hex = cellText.section(QStringLiteral(" …"), 0, 0);
    if (hex.size() == cellText.size() && fittingLength(hex, metrics, width) == hex.size())
        return cellText;
    const QString note = trafficLengthNote(runSize);
    const int room = width - metrics.horizontalAdvance(QLatin1Char(' ') + note);
    // Whole pairs only: "E5 26 26".
    const qsizetype pairs = (fittingLength(hex, metrics, room) + 1) / 3;
    return pairs > 0 ? hex.left(3 * pairs - 1) + QLatin1Char(' ') + note : note;
}

TrafficWindow::TrafficWindow(const TrafficLog &log, std::shared_ptr<UserDialogs> dialogs,
                             QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_log(log)
    , m_dialogs(std::move(dialogs))
    , m_model(new TrafficModel(log, this))
    , m_lastChosenPath(QStringLiteral("通讯记录.txt"))
{
    setObjectName(QStringLiteral("trafficWindow"));
    setWindowTitle(QStringLiteral("通讯记录"));
    resize(900, 420);

    QWidget *filterRow = makeFilterRow();

    m_droppedNote = new QLabel(this);
    m_droppedNote->setObjectName(QStringLiteral("droppedNote"));
    m_droppedNote->hide();

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("trafficTable"));
    m_table->setAccessibleName(QStringLiteral("通讯记录列表"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new CellDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No cell is edited, so Tab goes on to the buttons rather than from cell to cell.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row one line high, and no column measured from its contents: the view never has
    // to look at rows it does not show.
    QHeaderView *rows = m_table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    QHeaderView *columns = m_table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    const int digit = m_table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    columns->resizeSection(TrafficModel::TimeColumn, 14 * digit);
    columns->resizeSection(TrafficModel::DirectionColumn, 6 * digit);
    columns->resizeSection(TrafficModel::MeaningColumn, 30 * digit);

    QWidget *buttonRow = makeButtonRow();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filterRow);
    layout->addWidget(m_droppedNote);
    layout->addWidget(m_table);
    layout->addWidget(buttonRow);
    // From the filter over the table to the buttons below it, the find field (when open) last
    // of the row above.
    setTabOrder(m_findField, m_table);
    setTabOrder(m_table, m_pauseButton);

    makeFindShortcuts();
    connect(m_model, &TrafficModel::rowsAboutToBeInserted, this,
            &TrafficWindow::rememberWhetherAtBottom);
    connect(m_model, &TrafficModel::rowsInserted, this, &TrafficWindow::followNewRows);
    connect(m_model, &TrafficModel::modelReset, this, [this] { m_table->scrollToBottom(); });
    connect(m_model, &TrafficModel::updated, this, &TrafficWindow::showNotes);
}

TrafficWindow::~TrafficWindow() = default;

// 显示：接收 连接事件 Ping, the one click to sends and arrivals only, and the find field.
QWidget *TrafficWindow::makeFilterRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("显示："), row));
    const struct
    {
        TrafficCategory category;
        const char *objectName;
        QLatin1Char mnemonic;
    } boxes[] = {{TrafficCategory::Received, "showReceivedBox", QLatin1Char('R')},
                 {TrafficCategory::Connection, "showConnectionBox", QLatin1Char('C')},
                 {TrafficCategory::Ping, "showPingBox", QLatin1Char('I')}};
    for (const auto &box : boxes) {
        const QString name = trafficCategoryName(box.category);
        auto *check = new QCheckBox(QStringLiteral("%1(&%2)").arg(name).arg(box.mnemonic), row);
        check->setObjectName(QLatin1StringView(box.objectName));
        check->setAccessibleName(QStringLiteral("显示") + name);
        check->setChecked(true);
        connect(check, &QCheckBox::clicked, this, &TrafficWindow::applyFilterBoxes);
        layout->addWidget(check);
        m_filterBoxes.append({box.category, check});
    }
    m_sentAndReceivedButton = new QPushButton(QStringLiteral("仅显示发送与接收(&O)"), row);
    m_sentAndReceivedButton->setObjectName(QStringLiteral("sentAndReceivedOnlyButton"));
    m_sentAndReceivedButton->setAccessibleName(QStringLiteral("仅显示发送与接收"));
    // Pressed while that is the filter; a click on it pressed shows everything again.
    m_sentAndReceivedButton->setCheckable(true);
    connect(m_sentAndReceivedButton, &QPushButton::clicked, this,
            &TrafficWindow::showOnlySentAndReceived);
    layout->addWidget(m_sentAndReceivedButton);
    layout->addStretch();

    m_findField = new QLineEdit(row);
    m_findField->setObjectName(QStringLiteral("trafficFindField"));
    m_findField->setAccessibleName(QStringLiteral("查找通讯记录"));
    m_findField->setPlaceholderText(
        QStringLiteral("查找（回车或 F3 下一个，Shift+F3 上一个，Esc 关闭）"));
    m_findField->setMinimumWidth(
        m_findField->fontMetrics().horizontalAdvance(m_findField->placeholderText()) + 16);
    desktop::keepToGbkLine(m_findField);
    m_findField->installEventFilter(this);
    m_findField->hide();
    connect(m_findField, &QLineEdit::textEdited, this, [this] { find(FindStart::AtCurrent); });
    layout->addWidget(m_findField);
    m_findNote = new QLabel(QStringLiteral("未找到"), row);
    m_findNote->setObjectName(QStringLiteral("findNote"));
    // Its place is kept, so that the field does not move when it shows.
    QSizePolicy keepPlace = m_findNote->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_findNote->setSizePolicy(keepPlace);
    m_findNote->hide();
    layout->addWidget(m_findNote);
    return row;
}

// How many came during a pause, 暂停 and 保存.
QWidget *TrafficWindow::makeButtonRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pauseNote = new QLabel(row);
    m_pauseNote->setObjectName(QStringLiteral("pauseNote"));
    m_pauseNote->hide();
    layout->addWidget(m_pauseNote);
    layout->addStretch();

    m_pauseButton = new QPushButton(QStringLiteral("暂停(&P)"), row);
    m_pauseButton->setObjectName(QStringLiteral("pauseTrafficButton"));
    m_pauseButton->setAccessibleName(QStringLiteral("暂停显示新记录"));
    m_pauseButton->setCheckable(true);
    m_pauseButton->setToolTip(QStringLiteral("暂停显示新记录（Ctrl+P），记录照常进行"));
    connect(m_pauseButton, &QPushButton::toggled, this, &TrafficWindow::setPaused);
    auto *pauseShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(pauseShortcut, &QShortcut::activated, m_pauseButton, &QPushButton::toggle);
    layout->addWidget(m_pauseButton);

    m_saveButton = new QPushButton(QStringLiteral("保存(&S)"), row);
    m_saveButton->setObjectName(QStringLiteral("saveTrafficButton"));
    m_saveButton->setAccessibleName(QStringLiteral("保存通讯记录"));
    connect(m_saveButton, &QPushButton::clicked, this, &TrafficWindow::saveLog);
    layout->addWidget(m_saveButton);
    return row;
}

// Ctrl+F anywhere in the window; F3, Shift+F3 and Esc only while the field is open, so that
// Esc otherwise still closes the window.
void TrafficWindow::makeFindShortcuts()
{
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this,
            &TrafficWindow::openFind);
    const auto whileOpen = [this](const QKeySequence &key, void (TrafficWindow::*step)()) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, step);
        m_findShortcuts.append(shortcut);
    };
    whileOpen(QKeySequence(Qt::Key_F3), &TrafficWindow::findNext);
    whileOpen(QKeySequence(Qt::SHIFT | Qt::Key_F3), &TrafficWindow::findPrevious);
    whileOpen(QKeySequence(Qt::Key_Escape), &TrafficWindow::closeFind);
}

void TrafficWindow::openFind()
{
    m_findField->show();
    m_findField->setFocus(Qt::ShortcutFocusReason);
    m_findField->selectAll();
    for (QShortcut *shortcut : std::as_const(m_findShortcuts))
        shortcut->setEnabled(true);
}

void TrafficWindow::closeFind()
{
    for (QShortcut *shortcut : std::as_const(m_findShortcuts))
        shortcut->setEnabled(false);
    m_findField->hide();
    m_findNote->hide();
    m_table->setFocus(Qt::OtherFocusReason);
}

void TrafficWindow::findNext()
{
    find(FindStart::AfterCurrent);
}

void TrafficWindow::findPrevious()
{
    find(FindStart::BeforeCurrent);
}

// Among the rows the filter shows, from the current row on (or back), around the end once.
void TrafficWindow::find(FindStart start)
{
    const TrafficFind rule(m_findField->text());
    const int rows = m_model->rowCount();
    if (rule.isEmpty() || rows == 0) {
        m_findNote->setVisible(!rule.isEmpty());
        return;
    }
    const QModelIndex current = m_table->currentIndex();
    const int step = start == FindStart::BeforeCurrent ? -1 : 1;
    int row = current.isValid() ? current.row() : (step > 0 ? 0 : rows - 1);
    if (current.isValid() && start != FindStart::AtCurrent)
        row += step;
    for (int looked = 0; looked < rows; ++looked, row += step) {
        row = (row + rows) % rows;
        const TrafficEntry *entry = m_model->entryAt(row);
        if (entry && rule.matches(*entry)) {
            const QModelIndex found = m_model->index(row, TrafficModel::TimeColumn);
            m_table->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
            m_table->scrollTo(found);
            m_findNote->hide();
            return;
        }
    }
    m_findNote->show();
}

bool TrafficWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_findField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TrafficWindow::applyFilterBoxes()
{
    TrafficFilter filter;
    for (const FilterBox &box : std::as_const(m_filterBoxes))
        filter.setShown(box.category, box.box->isChecked());
    applyFilter(filter);
}

void TrafficWindow::showOnlySentAndReceived(bool only)
{
    applyFilter(only ? TrafficFilter::sentAndReceivedOnly() : TrafficFilter());
}

// The rows the filter shows; the current row stays current, and in sight, when it is one of
// them.
void TrafficWindow::applyFilter(const TrafficFilter &filter)
{
    const QModelIndex current = m_table->currentIndex();
    const qint64 serial = current.isValid() ? m_model->serialAt(current.row()) : -1;
    m_model->setFilter(filter);
    const int row = serial >= 0 ? m_model->rowOf(serial) : -1;
    if (row >= 0) {
        const QModelIndex kept = m_model->index(row, current.column());
        m_table->selectionModel()->setCurrentIndex(kept, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_table->scrollTo(kept);
    }
    // The controls say what the filter is, however it was set.
    for (const FilterBox &box : std::as_const(m_filterBoxes))
        box.box->setChecked(filter.shows(box.category));
    m_sentAndReceivedButton->setChecked(filter == TrafficFilter::sentAndReceivedOnly());
    showNotes();
}

void TrafficWindow::setPaused(bool paused)
{
    m_model->setPaused(paused);
    if (!paused && m_model->isFollowing())
        m_table->scrollToBottom(); // the newest again, and following them
    showNotes();
}

// Esc closes the log, as it closes the main window.
void TrafficWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TrafficWindow::showEvent(QShowEvent *event)
{
    // Beside the main window the first time, where it hides none of it if the screen allows;
    // later where the user left it.
    const bool first = !std::exchange(m_placed, true);
    if (first)
        placeBesideMainWindow(this);
    QWidget::showEvent(event);
    // The reader starts in the table, not in the filter row above it.
    if (first)
        m_table->setFocus(Qt::OtherFocusReason);
    m_model->setFollowing(true);
}

void TrafficWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A window opened again shows the log as it is then.
    m_pauseButton->setChecked(false);
    m_model->setFollowing(false);
}

// New rows scroll into view only when the user was looking at the newest: reading older
// entries is not interrupted by a busy link.
void TrafficWindow::rememberWhetherAtBottom()
{
    const QScrollBar *bar = m_table->verticalScrollBar();
    m_wasAtBottom = bar->value() >= bar->maximum();
}

void TrafficWindow::followNewRows()
{
    if (m_wasAtBottom)
        m_table->scrollToBottom();
}

void TrafficWindow::showNotes()
{
    const qint64 dropped = m_model->droppedCount();
    m_droppedNote->setVisible(dropped > 0);
    if (dropped > 0)
        m_droppedNote->setText(droppedTrafficNote(dropped));
    m_pauseNote->setVisible(m_model->isPaused());
    if (m_model->isPaused())
        m_pauseNote->setText(pausedTrafficNote(m_model->countSincePause()));
}

void TrafficWindow::saveLog()
{
    if (!m_dialogs)
        return;
    // The log as it is once the dialogs are done, entries recorded while they were open (or
    // while the rows were paused) included, through the filter; the file's first line names the
    // filter.
    saveThroughDialogs(*m_dialogs, kTextFile, m_lastChosenPath,
                       [this] { return trafficFileText(m_log, m_model->filter()); });
}

} // namespace lumetra

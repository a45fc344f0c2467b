#include "link/traffic_window.h"

#include "library/whole_file.h"
#include "link/traffic_model.h"
#include "link/traffic_text.h"
#include "window/beside_main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace lumetra {

namespace {

const QString kOperationTitle = QStringLiteral("操作提示");
const UserDialogs::FileFilter kTextFileFilter{QStringLiteral("文本文件（*.txt）"),
                                              QStringLiteral("*.txt")};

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

    m_saveButton = new QPushButton(QStringLiteral("保存"), this);
    m_saveButton->setObjectName(QStringLiteral("saveTrafficButton"));
    m_saveButton->setAccessibleName(QStringLiteral("保存通讯记录"));
    connect(m_saveButton, &QPushButton::clicked, this, &TrafficWindow::saveLog);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_droppedNote);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    connect(m_model, &TrafficModel::rowsAboutToBeInserted, this,
            &TrafficWindow::rememberWhetherAtBottom);
    connect(m_model, &TrafficModel::rowsInserted, this, &TrafficWindow::followNewRows);
    connect(m_model, &TrafficModel::modelReset, this, [this] { m_table->scrollToBottom(); });
    connect(m_model, &TrafficModel::updated, this, &TrafficWindow::showDroppedNote);
}

TrafficWindow::~TrafficWindow() = default;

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
    if (!std::exchange(m_placed, true))
        placeBesideMainWindow(this);
    QWidget::showEvent(event);
    m_model->setFollowing(true);
}

void TrafficWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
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

void TrafficWindow::showDroppedNote()
{
    const qint64 dropped = m_model->droppedCount();
    m_droppedNote->setVisible(dropped > 0);
    if (dropped > 0)
        m_droppedNote->setText(droppedTrafficNote(dropped));
}

void TrafficWindow::saveLog()
{
    if (!m_dialogs)
        return;
    const std::optional<QString> chosen =
        m_dialogs->chooseFile(UserDialogs::FileMode::Save, kTextFileFilter, m_lastChosenPath);
    if (!chosen || chosen->isEmpty())
        return;
    m_lastChosenPath = *chosen;

    // The dialog does not ask before replacing a file.
    const QString target = trafficFileTargetPath(*chosen);
    if (QFileInfo(target).isFile()) {
        const QString question =
            QStringLiteral("文件“%1”已存在，确定要替换吗？").arg(QFileInfo(target).fileName());
        if (m_dialogs->showMessage(question, kOperationTitle, UserDialogs::Icon::Warning,
                                   UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok)
            return;
    }
    // The log as it is now, entries recorded while the dialogs were open included.
    if (!writeWholeFile(target, trafficFileText(m_log))) {
        m_dialogs->showMessage(QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(target),
                               kOperationTitle, UserDialogs::Icon::Warning,
                               UserDialogs::Buttons::Ok);
    }
}

} // namespace lumetra

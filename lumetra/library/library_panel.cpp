#include "library/library_panel.h"

#include "gbk/gbk_text.h"
#include "library/compare_dialog.h"
#include "library/comparison_follower.h"
#include "library/ir_library.h"
#include "library/key_search_field.h"
#include "library/library_list.h"
#include "library/library_texts.h"
#include "library/save_flow.h"
#include "library/whole_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QUndoStack>

namespace lumetra {

namespace {

// The two filters differ in their closing parenthesis, and both are shown as they stand. A
// database is saved with ".ir" added to any name that does not end in it.
const UserDialogs::FileFilter kOpenFilter{QStringLiteral("红外数据库（*.ir）"),
                                          QStringLiteral("*.ir")};
const SavedFileKind kDatabaseFile{{QStringLiteral("红外数据库（*.ir)"), QStringLiteral("*.ir")},
                                  irDatabaseTargetPath};

const QKeySequence kUndoKey(Qt::CTRL | Qt::Key_Z);
const QList<QKeySequence> kRedoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                    QKeySequence(Qt::CTRL | Qt::Key_Y)};

// 1 for the undo key, -1 for a redo key, 0 for any other key.
int undoDirection(const QKeyEvent *key)
{
    const QKeySequence pressed(key->keyCombination());
    if (pressed == kUndoKey)
        return 1;
    return kRedoKeys.contains(pressed) ? -1 : 0;
}

// A row item with its cells set up to the last non-empty text, or none when all are empty.
std::unique_ptr<QTreeWidgetItem> makeRow(const QByteArray &keyName, const QByteArray &irLength,
                                         const QByteArray &irData)
{
    const QByteArray *const texts[] = {&keyName, &irLength, &irData};
    int lastNonEmpty = -1;
    for (int column = 0; column < 3; ++column) {
        if (!texts[column]->isEmpty())
            lastNonEmpty = column;
    }
    if (lastNonEmpty < 0)
        return nullptr;
    auto item = std::make_unique<QTreeWidgetItem>();
    for (int column = 0; column <= lastNonEmpty; ++column)
        item->setText(column, gbk::toUnicode(*texts[column]));
    item->setData(LibraryPanel::IrLengthColumn, Qt::TextAlignmentRole, int(Qt::AlignCenter));
    return item;
}

} // namespace

LibraryPanel::LibraryPanel(const LibraryControls &controls, std::shared_ptr<UserDialogs> dialogs,
                           QObject *parent)
    : QObject(parent)
    , m_controls(controls)
    , m_dialogs(std::move(dialogs))
    , m_rows(controls.list)
{
    setUpList();
    setUpUndo();
    setUpMenu();
    connect(m_controls.addButton, &QAbstractButton::clicked, this, &LibraryPanel::AddToLibrary);
    connect(m_controls.replaceButton, &QAbstractButton::clicked, this,
            &LibraryPanel::ReplaceSelected);
    connect(m_controls.renameButton, &QAbstractButton::clicked, this, &LibraryPanel::RenameKey);
    connect(m_controls.deleteButton, &QAbstractButton::clicked, this,
            &LibraryPanel::DeleteSelected);
    connect(m_controls.openButton, &QAbstractButton::clicked, this, &LibraryPanel::OpenDatabase);
    connect(m_controls.saveButton, &QAbstractButton::clicked, this, &LibraryPanel::SaveDatabase);
    // What is highlighted is what is sent, however the user highlighted it; the selection
    // changes the program makes leave the send box alone.
    connect(m_controls.list, &LibraryList::movedByKeyboard, this, &LibraryPanel::ShowSelectedData);
    connect(m_search, &KeySearchField::rowFound, this, &LibraryPanel::ShowSelectedData);
}

void LibraryPanel::setUpList()
{
    QTreeWidget *list = m_controls.list;
    list->setColumnCount(3);
    list->setHeaderLabels(
        {QStringLiteral("按键名称"), QStringLiteral("红外长度"), QStringLiteral("红外数据")});
    list->headerItem()->setData(IrLengthColumn, Qt::TextAlignmentRole, int(Qt::AlignCenter));
    list->setHeaderHidden(false);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFrameShape(QFrame::NoFrame);

    QHeaderView *header = list->header();
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->resizeSection(KeyNameColumn, 70);
    header->resizeSection(IrLengthColumn, 70);
    header->resizeSection(IrDataColumn, 500);

    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    list->setPalette(palette);
    keepSelectionVisible();

    m_listViewport = list->viewport();
    list->installEventFilter(this);
    m_listViewport->installEventFilter(this);
}

// The keys work where the library is worked on: the list, the key-name box (through its filter)
// and the buttons of the library, which keep the focus after a click.
void LibraryPanel::setUpUndo()
{
    m_undoStack = new QUndoStack(this);
    // Enough for a day's work; beyond it the oldest steps go, never the rows.
    m_undoStack->setUndoLimit(500);
    m_undoAction = m_undoStack->createUndoAction(this, QStringLiteral("撤销"));
    m_undoAction->setObjectName(QStringLiteral("libraryUndoAction"));
    m_undoAction->setShortcut(kUndoKey);
    m_redoAction = m_undoStack->createRedoAction(this, QStringLiteral("重做"));
    m_redoAction->setObjectName(QStringLiteral("libraryRedoAction"));
    m_redoAction->setShortcuts(kRedoKeys);
    QWidget *const keyed[] = {m_controls.list,          m_controls.addButton,
                              m_controls.replaceButton, m_controls.renameButton,
                              m_controls.deleteButton,  m_controls.openButton,
                              m_controls.saveButton};
    for (QAction *action : {m_undoAction, m_redoAction}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        for (QWidget *widget : keyed)
            widget->addAction(action);
    }
    m_controls.keyNameBox->installEventFilter(this);
}

// The list had no menu of its own: its right-click menu holds only what was added to the tool
// beside the buttons.
void LibraryPanel::setUpMenu()
{
    QTreeWidget *list = m_controls.list;
    m_search = new KeySearchField(list, this);
    m_menu = new QMenu(list);
    m_menu->setObjectName(menuName);
    m_menu->addAction(m_undoAction);
    m_menu->addAction(m_redoAction);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("与接收框比较"), this, &LibraryPanel::compareWithReceived);
    m_menu->addAction(QStringLiteral("查找按键\t") +
                          QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText),
                      m_search, &KeySearchField::open);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is the viewport's, as for every scroll area.
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        m_menu->popup(m_controls.list->viewport()->mapToGlobal(position));
    });
}

// The selection stays as visible as with the focus, so the row a button works on is seen. The
// program's look may change the highlight later, hence this runs at every palette change.
void LibraryPanel::keepSelectionVisible()
{
    QTreeWidget *list = m_controls.list;
    QPalette palette = list->palette();
    bool changed = false;
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        const QColor active = palette.color(QPalette::Active, role);
        if (palette.color(QPalette::Inactive, role) != active) {
            palette.setColor(QPalette::Inactive, role, active);
            changed = true;
        }
    }
    if (changed)
        list->setPalette(palette);
}

bool LibraryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controls.keyNameBox && undoKeyInKeyNameBox(event))
        return true;
    if (watched == m_controls.list && event->type() == QEvent::PaletteChange)
        keepSelectionVisible();
    // A left click anywhere in the list, on a row or on empty space, shows the selected row's
    // data once the view has updated its selection for that click; hence the queued call.
    if (watched == m_listViewport && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QMetaObject::invokeMethod(this, &LibraryPanel::ShowSelectedData, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// Ctrl+Z in the box takes back the typing first, as in every text box; once the box has nothing
// left to undo, the same key goes on into the library, so that pressing it again and again
// unwinds what was done last. Redo mirrors it. The box's own keys are taken here too, so that
// Ctrl+Y redoes in the box as Ctrl+Shift+Z does.
bool LibraryPanel::undoKeyInKeyNameBox(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const int direction = undoDirection(static_cast<QKeyEvent *>(event));
    if (direction == 0)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key comes to the box as a key press
        return true;
    }
    QLineEdit *box = m_controls.keyNameBox;
    if (direction > 0) {
        if (box->isUndoAvailable())
            box->undo();
        else
            m_undoStack->undo();
    } else {
        if (box->isRedoAvailable())
            box->redo();
        else
            m_undoStack->redo();
    }
    return true;
}

bool LibraryPanel::AppendRow(const QByteArray &keyName, const QByteArray &irLength,
                             const QByteArray &irData)
{
    std::unique_ptr<QTreeWidgetItem> item = makeRow(keyName, irLength, irData);
    if (!item)
        return false;
    m_undoStack->push(
        new RowPresenceCommand(m_rows, rowCount(), std::move(item),
                               operationText(QStringLiteral("加入码库"), gbk::toUnicode(keyName))));
    return true;
}

int LibraryPanel::selectedRow() const
{
    int lowest = -1;
    const QModelIndexList selected = m_controls.list->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (lowest < 0 || index.row() < lowest)
            lowest = index.row();
    }
    return lowest;
}

int LibraryPanel::rowCount() const
{
    return m_controls.list->topLevelItemCount();
}

QList<IrCodeEntry> LibraryPanel::entries() const
{
    QList<IrCodeEntry> all;
    all.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        all.append(entryAt(row));
    return all;
}

QList<QStringList> LibraryPanel::rowsAsShown() const
{
    QList<QStringList> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const QTreeWidgetItem *item = m_controls.list->topLevelItem(row);
        rows.append(
            {item->text(KeyNameColumn), item->text(IrLengthColumn), item->text(IrDataColumn)});
    }
    return rows;
}

// The stack at its clean state holds the rows as saved; elsewhere the rows may still be the
// same (a row added and deleted again), which only the comparison tells.
bool LibraryPanel::hasUnsavedChanges() const
{
    if (m_undoStack->isClean() || rowCount() == 0)
        return false;
    return rowsAsShown() != m_savedRows;
}

void LibraryPanel::noteRowsSaved()
{
    m_undoStack->setClean();
    m_savedRows = rowsAsShown();
}

bool LibraryPanel::settleBeforeClosing()
{
    // A second close while the question is open (a program closing every window) is refused;
    // the question decides.
    if (m_asking)
        return false;
    if (!hasUnsavedChanges())
        return true;
    enum { Save, Discard, Cancel };
    m_asking = true;
    const int answer = m_dialogs->ask(
        QStringLiteral("码库已修改，是否保存？"), operationTitle(), UserDialogs::Icon::Warning,
        {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}, Cancel);
    const bool mayClose = answer == Discard || (answer == Save && SaveDatabase());
    m_asking = false;
    return mayClose;
}

IrCodeEntry LibraryPanel::entryAt(int row) const
{
    const QTreeWidgetItem *item = m_controls.list->topLevelItem(row);
    if (!item)
        return {};
    return IrCodeEntry{gbk::fromUnicode(item->text(KeyNameColumn)),
                       gbk::fromUnicode(item->text(IrLengthColumn)),
                       gbk::fromUnicode(item->text(IrDataColumn))};
}

QByteArray LibraryPanel::receiveBoxText() const
{
    return gbk::fromEditorText(m_controls.receiveBoxText());
}

bool LibraryPanel::warnIfAny(LibraryMessage message)
{
    if (message == LibraryMessage::None)
        return false;
    const LibraryMessageText box = libraryMessageText(message);
    m_dialogs->showMessage(box.text, box.title, UserDialogs::Icon::Warning,
                           UserDialogs::Buttons::Ok);
    return true;
}

void LibraryPanel::AddToLibrary()
{
    addReceivedAs(gbk::fromUnicode(m_controls.keyNameBox->text()));
}

bool LibraryPanel::addReceivedAs(const QByteArray &keyNameText)
{
    const QByteArray received = receiveBoxText();
    if (warnIfAny(checkAddToLibrary(received)))
        return false;
    const IrCodeEntry entry = newLibraryEntry(keyNameText, received);
    return AppendRow(entry.keyName, entry.irLength, entry.irData);
}

void LibraryPanel::ReplaceSelected()
{
    const int row = selectedRow();
    if (warnIfAny(checkReplaceSelected(receiveBoxText(), rowCount(), row)))
        return;
    const QString question = gbk::toUnicode(replaceQuestion(entryAt(row).keyName));
    if (m_dialogs->showMessage(question, operationTitle(), UserDialogs::Icon::Warning,
                               UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok) {
        return;
    }
    // Data may have arrived while the question was open: the length is measured again.
    if (row >= rowCount())
        return;
    const IrCodeEntry replaced = replacedEntry(entryAt(row), receiveBoxText());
    m_undoStack->push(new CellsCommand(
        m_rows, row, {IrLengthColumn, IrDataColumn},
        {gbk::toUnicode(replaced.irLength), gbk::toUnicode(replaced.irData)},
        operationText(QStringLiteral("替换选中"), gbk::toUnicode(replaced.keyName))));
}

void LibraryPanel::RenameKey()
{
    const int row = selectedRow();
    if (warnIfAny(checkRenameKey(rowCount(), row)))
        return;
    // Taken as typed, spaces included; only what GBK can hold reaches the library.
    const QString newName = gbk::toUnicode(gbk::fromUnicode(m_controls.keyNameBox->text()));
    const QString oldName = m_controls.list->topLevelItem(row)->text(KeyNameColumn);
    m_undoStack->push(new CellsCommand(m_rows, row, {KeyNameColumn}, {newName},
                                       operationText(QStringLiteral("修改按键"), oldName) +
                                           operationText(QStringLiteral(" →"), newName)));
}

void LibraryPanel::DeleteSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_undoStack->push(new RowPresenceCommand(
        m_rows, row,
        operationText(QStringLiteral("删除"),
                      m_controls.list->topLevelItem(row)->text(KeyNameColumn))));
}

void LibraryPanel::ShowSelectedData()
{
    const int row = selectedRow();
    m_controls.sendBox->setPlainText(row < 0 ? QString() : gbk::toEditorText(entryAt(row).irData));
}

// The window is a child of the main window, made once and reused, so that it opens where the
// user left it; the follower compares only while it is shown.
void LibraryPanel::makeCompareWindow()
{
    m_compareDialog = new CompareDialog(m_controls.list->window());
    m_compareDialog->keepClearOf(m_controls.list);
    m_comparisonFollower = new ComparisonFollower(*m_controls.list->model(), KeyNameColumn,
                                                  IrDataColumn, m_controls.receiveBoxText, this);
    connect(m_comparisonFollower, &ComparisonFollower::updated, m_compareDialog, [this] {
        if (m_comparisonFollower->rowGone())
            m_compareDialog->showRowGone();
        else
            m_compareDialog->setComparison(m_comparisonFollower->comparison(),
                                           m_comparisonFollower->keyName());
    });
    connect(m_compareDialog, &CompareDialog::shownChanged, m_comparisonFollower,
            &ComparisonFollower::setShown);
}

void LibraryPanel::noteReceiveBoxChanged()
{
    if (m_comparisonFollower)
        m_comparisonFollower->noteReceiveBoxChanged();
}

// With nothing to compare, the tool's own messages, in the order 替换选中 checks: the comparison
// is the look before a replace.
void LibraryPanel::compareWithReceived()
{
    const int row = selectedRow();
    if (warnIfAny(checkCompareWithReceived(receiveBoxText(), rowCount(), row)))
        return;
    if (!m_compareDialog)
        makeCompareWindow();
    m_comparisonFollower->follow(m_controls.list->model()->index(row, KeyNameColumn));
    m_compareDialog->show();
    m_compareDialog->raise();
    m_compareDialog->activateWindow();
}

bool LibraryPanel::mayGiveUpRows()
{
    return rowCount() == 0 ||
           m_dialogs->showMessage(QStringLiteral("是否放弃数据保存"), operationTitle(),
                                  UserDialogs::Icon::None,
                                  UserDialogs::Buttons::OkCancel) == UserDialogs::Answer::Ok;
}

void LibraryPanel::OpenDatabase()
{
    if (!mayGiveUpRows())
        return;
    // The library is given up only once a file has been chosen: cancelling the dialog keeps it.
    const std::optional<QString> chosen =
        m_dialogs->chooseFile(UserDialogs::FileMode::Open, kOpenFilter, m_lastChosenPath);
    if (!chosen || chosen->isEmpty())
        return;
    openChosenFile(*chosen);
}

LibraryPanel::OpenResult LibraryPanel::openDatabaseFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return OpenResult::Missing;
    if (!mayGiveUpRows())
        return OpenResult::Refused;
    // The question may have been open for a long while.
    if (!QFileInfo(path).isFile())
        return OpenResult::Missing;
    openChosenFile(path);
    return OpenResult::Opened;
}

void LibraryPanel::openChosenFile(const QString &path)
{
    m_lastChosenPath = path;
    loadFile(path, true);
    // The open dialog takes the name of a file that does not exist, which reads as empty.
    if (QFileInfo(path).isFile())
        emit databaseFileUsed(path);
}

void LibraryPanel::makeRowCurrent(int row)
{
    const QTreeWidgetItem *item = m_controls.list->topLevelItem(row);
    if (!item)
        return;
    // A hidden row is never selected.
    if (item->isHidden())
        m_search->close();
    m_rows.selectOnly(row);
    ShowSelectedData();
}

void LibraryPanel::openRecoveryFile(const QString &path)
{
    if (mayGiveUpRows())
        loadFile(path, false);
}

void LibraryPanel::loadFile(const QString &path, bool countsAsSaved)
{
    const QList<IrCodeEntry> entries = readIrDatabase(readWholeFile(path));
    std::vector<std::unique_ptr<QTreeWidgetItem>> rows;
    rows.reserve(std::size_t(entries.size()));
    for (const IrCodeEntry &entry : entries) {
        if (std::unique_ptr<QTreeWidgetItem> item =
                makeRow(entry.keyName, entry.irLength, entry.irData)) {
            rows.push_back(std::move(item));
        }
    }
    m_undoStack->push(
        new WholeListCommand(m_rows, std::move(rows),
                             operationText(QStringLiteral("打开"), QFileInfo(path).fileName())));
    if (countsAsSaved)
        noteRowsSaved();
}

bool LibraryPanel::SaveDatabase()
{
    if (warnIfAny(rowCount() == 0 ? LibraryMessage::NoLibrary : LibraryMessage::None))
        return false;
    const SaveOutcome saved = saveThroughDialogs(*m_dialogs, kDatabaseFile, m_lastChosenPath,
                                                 [this] { return writeIrDatabase(entries()); });
    if (saved.status != SaveOutcome::Status::Written)
        return false;
    noteRowsSaved();
    emit databaseFileUsed(saved.path);
    return true;
}

} // namespace lumetra

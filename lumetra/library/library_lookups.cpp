/*
 * Builds the two library lookups and keeps their windows current. Each lookup reads the panel's
 * entries, stops on the panel's warning when a check fails, fills a FoundRowsWindow made on first
 * use with a summary and rows tied to library rows by persistent indexes, and then shows that
 * window. Any change to the list's model marks both shown results stale, and a change to the
 * receive box marks the find window stale; neither is refilled until its window asks for a
 * refresh, which reruns the lookup that made it. Choosing a result either warns that its row is
 * gone or makes that row the panel's current one.
 */
#include "library/library_lookups.h"

#include "gbk/gbk_text.h"
#include "library/duplicate_finder.h"
#include "library/found_rows_window.h"
#include "library/library_list.h"
#include "library/library_panel.h"
#include "library/library_texts.h"
#include "library/likeness_ranking.h"
#include "link/receive_view.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace lumetra {

namespace {

// How much of a row's IR data the duplicates window shows: enough to tell codes apart.
constexpr int kShownDataCharacters = 32;

QString dataStart(const QString &irData)
{
    // The duplicates window's data column gets at most kShownDataCharacters characters of a row's
    // IR data, cut by cutWithEllipsis.
    return cutWithEllipsis(irData, kShownDataCharacters);
}

} // namespace

LibraryLookups::LibraryLookups(LibraryPanel &panel, ReceiveView *receiveBox,
                               std::shared_ptr<UserDialogs> dialogs, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_receiveBox(receiveBox)
    , m_dialogs(std::move(dialogs))
{
    m_findAction = new QAction(QStringLiteral("在码库中查找"), this);
    m_findAction->setObjectName(QStringLiteral("findInLibraryAction"));
    m_findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_findAction->setShortcutContext(Qt::WindowShortcut);
    receiveBox->addAction(m_findAction);
    connect(m_findAction, &QAction::triggered, this, &LibraryLookups::findInLibrary);

    m_duplicatesAction = new QAction(QStringLiteral("查找重复"), this);
    m_duplicatesAction->setObjectName(QStringLiteral("findDuplicatesAction"));
    panel.menu()->addAction(m_duplicatesAction);
    connect(m_duplicatesAction, &QAction::triggered, this, &LibraryLookups::findDuplicates);

    // Every change of the rows, by an operation, its undo or 打开; hiding rows in a search is
    // none.
    const QAbstractItemModel *model = panel.list()->model();
    // Results show rows by number, name and data, so any of these model signals can make them
    // wrong; they only mark the windows stale.
    connect(model, &QAbstractItemModel::rowsInserted, this, &LibraryLookups::noteRowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LibraryLookups::noteRowsChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &LibraryLookups::noteRowsChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &LibraryLookups::noteRowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &LibraryLookups::noteRowsChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &LibraryLookups::noteRowsChanged);
    // Only the find window's ranking depends on the receive box's text, so the duplicates window
    // is left as it is.
    connect(receiveBox, &ReceiveView::textChanged, this, [this] {
        if (m_findWindow)
            m_findWindow->markStale();
    });
}

LibraryLookups::~LibraryLookups() = default;

FoundRowsWindow *LibraryLookups::findWindow() const
{
    return m_findWindow;
}

FoundRowsWindow *LibraryLookups::duplicatesWindow() const
{
    return m_duplicatesWindow;
}

FoundRowsWindow *LibraryLookups::makeWindow(const QString &objectName, const QString &title,
                                            const QString &listName, const QStringList &columns,
                                            const QString &staleText,
                                            void (LibraryLookups::*refresh)())
{
    // Parented to the list's top-level window so it lives as long as that window; refresh is the
    // lookup that created it, so a refresh request reruns that same lookup.
    auto *window =
        new FoundRowsWindow(title, listName, columns, staleText, m_panel.list()->window());
    window->setObjectName(objectName);
    window->keepClearOf(m_panel.list());
    connect(window, &FoundRowsWindow::rowChosen, this, &LibraryLookups::choose);
    connect(window, &FoundRowsWindow::refreshRequested, this, refresh);
    return window;
}

void LibraryLookups::showWindow(FoundRowsWindow *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    window->showResults();
}

QPersistentModelIndex LibraryLookups::libraryRow(int row) const
{
    return QPersistentModelIndex(m_panel.list()->model()->index(row, 0));
}

void LibraryLookups::findInLibrary()
{
    const QByteArray received = m_panel.receiveBoxText();
    // When the check ends with a message, the panel shows it and the lookup stops here with the
    // window untouched.
    if (m_panel.warnIfAny(checkFindInLibrary(received, m_panel.rowCount())))
        return;
    const QList<IrCodeEntry> entries = m_panel.entries();
    QList<QByteArray> irData;
    irData.reserve(entries.size());
    for (const IrCodeEntry &entry : entries)
        irData.append(entry.irData);
    // irData lines up with entries index by index, so each KeyLikeness row also indexes entries.
    const QList<KeyLikeness> ranked = rankByLikeness(received, irData);

    if (!m_findWindow) {
        m_findWindow =
            makeWindow(findWindowName, QStringLiteral("在码库中查找"), QStringLiteral("相似的按键"),
                       {QStringLiteral("按键名称"), QStringLiteral("相似程度"),
                        QStringLiteral("相同字节"), QStringLiteral("行")},
                       QStringLiteral("接收框或码库已改变，结果可能已过时：按 F5 重新查找。"),
                       &LibraryLookups::findInLibrary);
    }
    // Trimmed characters divided by two, rounded down: 11 characters left after trimming count as
    // 5 bytes.
    const qsizetype codeBytes = gbk::TrimSpaces(received).size() / 2;
    const QString summary =
        ranked.isEmpty()
            ? QStringLiteral("接收框的红外码（%1 个字节）与码库的 %2 行都不相似。")
                  .arg(codeBytes)
                  .arg(entries.size())
            : QStringLiteral("接收框的红外码（%1 个字节）与码库的 %2 行中的 %3 行相似：")
                  .arg(codeBytes)
                  .arg(entries.size())
                  .arg(ranked.size());
    m_findWindow->clearResults(summary);
    for (const KeyLikeness &likeness : ranked) {
        // The row column counts from 1 while likeness.row counts from 0; the persistent index
        // follows the row if rows above it move, and goes invalid if it is removed.
        m_findWindow->addRow(nullptr,
                             {gbk::toUnicode(entries.at(likeness.row).keyName),
                              likenessWords(likeness), permilleText(likeness.equalPermille),
                              QString::number(likeness.row + 1)},
                             libraryRow(likeness.row));
    }
    showWindow(m_findWindow);
}

void LibraryLookups::findDuplicates()
{
    // Duplicates need only a library with rows, so the message is chosen here directly.
    if (m_panel.warnIfAny(m_panel.rowCount() == 0 ? LibraryMessage::NoLibrary
                                                  : LibraryMessage::None)) {
        return;
    }
    const QList<IrCodeEntry> entries = m_panel.entries();
    const QList<DuplicateGroup> groups = lumetra::findDuplicates(entries);

    if (!m_duplicatesWindow) {
        m_duplicatesWindow = makeWindow(
            duplicatesWindowName, QStringLiteral("查找重复"), QStringLiteral("重复的按键"),
            {QStringLiteral("按键名称"), QStringLiteral("行"), QStringLiteral("红外数据")},
            QStringLiteral("码库已改变，结果可能已过时：按 F5 重新查找。"),
            &LibraryLookups::findDuplicates);
    }
    // Every group that is not SameCode counts as a name group: with 5 groups, 2 of them SameCode,
    // the summary reports 2 and 3.
    const auto sameCode = std::count_if(groups.begin(), groups.end(), [](const auto &group) {
        return group.kind == DuplicateGroup::Kind::SameCode;
    });
    const auto sameName = groups.size() - sameCode;
    QStringList found;
    if (sameCode > 0)
        found.append(QStringLiteral("相同的红外码有 %1 组").arg(sameCode));
    if (sameName > 0)
        found.append(QStringLiteral("重复的名称有 %1 组").arg(sameName));
    const QString summary =
        groups.isEmpty()
            ? QStringLiteral("码库的 %1 行中没有相同的红外码，也没有重复的名称。")
                  .arg(entries.size())
            : QStringLiteral("码库的 %1 行中，%2：")
                  .arg(QString::number(entries.size()), found.join(QStringLiteral("，")));
    m_duplicatesWindow->clearResults(summary);
    for (const DuplicateGroup &group : groups) {
        // A name group whose keyName is empty gets its own heading, so it does not show an empty
        // quoted name.
        const QString heading =
            group.kind == DuplicateGroup::Kind::SameCode
                ? QStringLiteral("红外码相同（%1 行）").arg(group.rows.size())
            : group.keyName.isEmpty()
                ? QStringLiteral("名称相同：没有名称（%1 行）").arg(group.rows.size())
                : QStringLiteral("名称相同：“%1”（%2 行）")
                      .arg(gbk::toUnicode(group.keyName), QString::number(group.rows.size()));
        // Each group's rows hang under its heading item, whereas findInLibrary passes nullptr and
        // puts its rows at the top level.
        QTreeWidgetItem *groupItem = m_duplicatesWindow->addGroup(heading);
        for (const int row : group.rows) {
            const IrCodeEntry &entry = entries.at(row);
            m_duplicatesWindow->addRow(groupItem,
                                       {gbk::toUnicode(entry.keyName), QString::number(row + 1),
                                        dataStart(gbk::toUnicode(entry.irData))},
                                       libraryRow(row));
        }
    }
    showWindow(m_duplicatesWindow);
}

void LibraryLookups::noteRowsChanged()
{
    // A QPointer reads null once its window was destroyed, and a window not yet made is null too,
    // so only existing windows are marked.
    for (FoundRowsWindow *window : {m_findWindow.data(), m_duplicatesWindow.data()}) {
        if (window)
            window->markStale();
    }
}

void LibraryLookups::choose(const QPersistentModelIndex &libraryRow)
{
    // The index goes invalid when its row was removed, by deletion or by opening another library,
    // which is what the message tells the user.
    if (!libraryRow.isValid()) {
        m_dialogs->showMessage(
            QStringLiteral("这个按键已不在码库中：已删除，或打开了别的码库。按 F5 重新查找。"),
            friendlyTitle(), UserDialogs::Icon::Warning, UserDialogs::Buttons::Ok);
        return;
    }
    // The row's position is read now, so a result made before rows moved still selects the right
    // row.
    m_panel.makeRowCurrent(libraryRow.row());
}

} // namespace lumetra

#pragma once

// The IR code library: binds the library list, the key-name box and the library and file
// buttons to the entry operations and to the IR database file. The rows of the list are the
// library; every change of them is one command on the panel's undo stack. Beside them the panel
// keeps the rows as last opened or saved, to tell whether the library has unsaved changes.

#include "library/ir_database.h"
#include "library/ir_library.h"
#include "library/library_undo.h"
#include "library/user_dialogs.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QUndoStack;
class QWidget;

namespace lumetra {

class CompareDialog;
class ComparisonFollower;
class LibraryList;
class KeySearchField;

// The window's controls the library works with; the panel does not own them.
struct LibraryControls
{
    LibraryList *list = nullptr;
    QLineEdit *keyNameBox = nullptr;
    // The receive box's whole text as the box holds it (LF line breaks), everything that has
    // arrived from the host included.
    std::function<QString()> receiveBoxText;
    QPlainTextEdit *sendBox = nullptr;
    QAbstractButton *renameButton = nullptr;
    QAbstractButton *deleteButton = nullptr;
    QAbstractButton *addButton = nullptr;
    QAbstractButton *replaceButton = nullptr;
    QAbstractButton *openButton = nullptr;
    QAbstractButton *saveButton = nullptr;
};

class LibraryPanel : public QObject
{
    Q_OBJECT

public:
    enum Column { KeyNameColumn = 0, IrLengthColumn = 1, IrDataColumn = 2 };

    // Sets the list up (columns, header, selection) and connects the buttons.
    LibraryPanel(const LibraryControls &controls, std::shared_ptr<UserDialogs> dialogs,
                 QObject *parent = nullptr);

    // Adds a row at the end; cells are set up to the last non-empty text. Three empty texts add
    // nothing and give false.
    bool AppendRow(const QByteArray &keyName, const QByteArray &irLength, const QByteArray &irData);

    // The lowest-numbered selected row, or -1.
    int selectedRow() const;
    int rowCount() const;
    IrCodeEntry entryAt(int row) const;
    // Every row, as 保存 writes them.
    QList<IrCodeEntry> entries() const;
    // 加入码库 with a key name given in place of the key-name box's text (批量学习): the same
    // checks and messages, the same row, one step to undo. True when a row was added.
    bool addReceivedAs(const QByteArray &keyNameText);

    // Whether the rows differ from the rows last opened or saved (none at start). An empty list
    // has none: there is nothing in it to lose, and 保存 refuses it.
    bool hasUnsavedChanges() const;
    // Before the window closes: with unsaved changes, asks 码库已修改，是否保存？ and runs the
    // answer. True when the window may close: nothing unsaved, 不保存, or 保存 wrote the file.
    bool settleBeforeClosing();
    // Opens a recovery file into the list as 打开 opens a file, without the file dialog. The rows
    // count as unsaved, as they were never saved to a file of the user's; the file dialog keeps
    // its last name, so that 保存 does not offer the recovery folder.
    void openRecoveryFile(const QString &path);

    // 打开 with a file chosen elsewhere (最近打开), without the file dialog: its question first
    // when the list has rows, then the file's rows as one step, as 打开 takes them; the file
    // dialog's next name is the file. A file that is not there (before the question or after it)
    // changes nothing.
    enum class OpenResult { Opened, Refused, Missing };
    OpenResult openDatabaseFile(const QString &path);
    // The receive box's text as GBK, CR LF line breaks, untrimmed.
    QByteArray receiveBoxText() const;
    // Shows the message's box; false, and nothing shown, for LibraryMessage::None.
    bool warnIfAny(LibraryMessage message);
    // Makes the row the selected and current one, scrolled to, with its IR data in the send box
    // as after a click; a search that hides the row is closed first.
    void makeRowCurrent(int row);

    // Every change of the rows; 撤销 and 重做 in the list's menu (Ctrl+Z; Ctrl+Shift+Z, Ctrl+Y).
    QUndoStack *undoStack() const { return m_undoStack; }
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }

    // The list; Ctrl+F over it; its right-click menu; what keeps the comparison's window up to
    // date.
    LibraryList *list() const { return m_controls.list; }
    KeySearchField *search() const { return m_search; }
    QMenu *menu() const { return m_menu; }
    ComparisonFollower *comparisonFollower() const { return m_comparisonFollower; }

    static inline const QString menuName = QStringLiteral("libraryMenu");

public slots:
    void AddToLibrary();
    void ReplaceSelected();
    void RenameKey();
    void DeleteSelected();
    // The send box takes the selected row's IR data: after every left click in the list, after
    // every move the user makes in it from the keyboard, and when the search finds a row.
    void ShowSelectedData();
    void OpenDatabase();
    // True when the file was written.
    bool SaveDatabase();
    // 与接收框比较 in the list's menu: the receive box's code, trimmed as 加入码库 trims it,
    // against the selected row's IR data, in a window of its own that follows both.
    void compareWithReceived();
    // The receive box's text changed; the open comparison follows.
    void noteReceiveBoxChanged();

signals:
    // A library file was opened (by 打开 or 最近打开) or saved; path is the file read or written.
    void databaseFileUsed(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpList();
    void setUpUndo();
    void setUpMenu();
    // 打开's question, asked whenever the list has rows; true on OK or without rows.
    bool mayGiveUpRows();
    // The file's rows in place of the list's, as one step; the rows count as saved or not.
    void loadFile(const QString &path, bool countsAsSaved);
    // The user's own library file: the dialog's next name, loaded as saved rows.
    void openChosenFile(const QString &path);
    void noteRowsSaved();
    QList<QStringList> rowsAsShown() const;
    // The key-name box's own text undo goes first while it has edits to undo; then the keys
    // undo and redo the library.
    bool undoKeyInKeyNameBox(QEvent *event);
    void keepSelectionVisible();
    void makeCompareWindow();

    LibraryControls m_controls;
    QWidget *m_listViewport = nullptr; // compared only: events can come while the list is dying
    std::shared_ptr<UserDialogs> m_dialogs;
    QString m_lastChosenPath;
    LibraryRows m_rows;
    QUndoStack *m_undoStack = nullptr; // a child of the panel
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    // The rows as last opened or saved, compared only while the stack is not at its clean state.
    QList<QStringList> m_savedRows;
    bool m_asking = false;
    KeySearchField *m_search = nullptr; // a child of the panel
    QMenu *m_menu = nullptr;            // a child of the list
    // A child of the window, made at the first comparison and reused, so that it opens where
    // the user left it.
    QPointer<CompareDialog> m_compareDialog;
    // Made with the window, a child of the panel.
    ComparisonFollower *m_comparisonFollower = nullptr;
};

} // namespace lumetra

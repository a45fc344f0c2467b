#pragma once

// Which key is this code, and which keys are there twice: 在码库中查找 (the receive box's
// right-click menu, Ctrl+I in the main window) ranks the library's rows by likeness to the
// receive box's code, and 查找重复 (the library list's right-click menu) lists the rows with the
// same code under different names and the names used more than once. Each shows its rows in a
// window of its own; choosing one makes it the library's current row, its data in the send box.

#include "library/user_dialogs.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <memory>

class QAction;
class QWidget;

namespace lumetra {

class FoundRowsWindow;
class LibraryPanel;
class ReceiveView;

class LibraryLookups : public QObject
{
    Q_OBJECT

public:
    static inline const QString findWindowName = QStringLiteral("findInLibraryWindow");
    static inline const QString duplicatesWindowName = QStringLiteral("duplicatesWindow");

    // The entry 在码库中查找 goes into the receive box's menu, with its key for the whole main
    // window; 查找重复 goes into the library list's menu.
    LibraryLookups(LibraryPanel &panel, ReceiveView *receiveBox,
                   std::shared_ptr<UserDialogs> dialogs, QObject *parent = nullptr);
    ~LibraryLookups() override;

    QAction *findAction() const { return m_findAction; }
    // Made when first shown.
    FoundRowsWindow *findWindow() const;
    FoundRowsWindow *duplicatesWindow() const;

public slots:
    void findInLibrary();
    void findDuplicates();

private:
    FoundRowsWindow *makeWindow(const QString &objectName, const QString &title,
                                const QString &listName, const QStringList &columns,
                                const QString &staleText, void (LibraryLookups::*refresh)());
    void showWindow(FoundRowsWindow *window);
    void noteRowsChanged();
    void choose(const QPersistentModelIndex &libraryRow);
    QPersistentModelIndex libraryRow(int row) const;

    LibraryPanel &m_panel;
    ReceiveView *m_receiveBox = nullptr;
    std::shared_ptr<UserDialogs> m_dialogs;
    QAction *m_findAction = nullptr;
    QAction *m_duplicatesAction = nullptr;
    // Children of the main window, made once and reused, so that each opens where the user
    // left it.
    QPointer<FoundRowsWindow> m_findWindow;
    QPointer<FoundRowsWindow> m_duplicatesWindow;
};

} // namespace lumetra

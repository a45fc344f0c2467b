#pragma once

// The real main window with the library's dialogs answered from a script, for the tests that
// drive the code library through its list, its buttons and its menu.

#include "gbk/gbk_text.h"
#include "library/key_search_field.h"
#include "library/library_panel.h"
#include "link/receive_view.h"
#include "support/fixture_files.h"
#include "support/scripted_dialogs.h"
#include "window/control_names.h"
#include "window/main_window.h"
#include "window/window_services.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace lumetra::test {

class LibraryWindowFixture
{
public:
    // recentFiles: the list of 最近打开 the window finds at start, as its file's text.
    explicit LibraryWindowFixture(const QByteArray &recentFiles = {})
    {
        if (!recentFiles.isEmpty())
            writeFile(QStringLiteral("Lumetra-recent.txt"), recentFiles);
        WindowServices services = desktopServices();
        services.settingsPath = m_dir.filePath(QStringLiteral("Lumetra.ini"));
        services.dialogs = m_dialogs;
        services.recoveryFolder = recoveryFolder();
        services.recentFilesPath = recentFilesPath();
        services.now = [] { return QDateTime(QDate(2026, 12, 13), QTime(15, 30, 12)); };
        m_window = std::make_unique<MainWindow>(std::move(services));
        // A first start opens the window too narrow for the list; the user widens it.
        m_window->resize(MainWindow::designedWidth, MainWindow::designedHeight);
        m_window->show();
        m_window->activateWindow();
    }

    bool isReady() const
    {
        return m_dir.isValid() && QTest::qWaitForWindowExposed(m_window.get()) && list() && panel();
    }

    MainWindow &window() { return *m_window; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }

    QTreeWidget *list() const
    {
        return m_window->findChild<QTreeWidget *>(lumetra::control::libraryList);
    }
    LibraryPanel *panel() const { return m_window->findChild<LibraryPanel *>(); }
    QLineEdit *keyNameBox() const
    {
        return m_window->findChild<QLineEdit *>(lumetra::control::keyNameBox);
    }
    QPlainTextEdit *sendBox() const
    {
        return m_window->findChild<QPlainTextEdit *>(lumetra::control::sendBox);
    }
    QAbstractButton *button(const QString &name) const
    {
        auto *found = m_window->findChild<QAbstractButton *>(name);
        if (!found)
            qFatal("no button %s", qPrintable(name));
        return found;
    }
    void click(const QString &buttonName) { QTest::mouseClick(button(buttonName), Qt::LeftButton); }

    // The receive box as a user edits it; a learned code arrives the same way.
    void setReceiveText(const QString &text)
    {
        m_window->findChild<ReceiveView *>(lumetra::control::receiveBox)->setPlainText(text);
    }

    // One row per name, the data 01, 02, ... in order.
    void addRows(const QStringList &names)
    {
        for (const QString &name : names) {
            const int number = list()->topLevelItemCount() + 1;
            panel()->AppendRow(gbk::fromUnicode(name), "2",
                               QByteArray::number(number).rightJustified(2, '0'));
        }
    }

    void selectRows(const QList<int> &rows)
    {
        list()->clearSelection();
        for (const int row : rows)
            list()->topLevelItem(row)->setSelected(true);
    }

    // From the selection model, as the panel reads it: an item's own flag lags behind when the
    // selection is changed while the item sets it.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        const QItemSelectionModel *selection = list()->selectionModel();
        for (int row = 0; row < list()->topLevelItemCount(); ++row) {
            if (selection->isRowSelected(row, QModelIndex()))
                rows.append(row);
        }
        return rows;
    }

    QStringList keyNames(bool shownOnly = false) const
    {
        QStringList names;
        for (int row = 0; row < list()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = list()->topLevelItem(row);
            if (!shownOnly || !item->isHidden())
                names.append(item->text(0));
        }
        return names;
    }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect rect = list()->visualItemRect(list()->topLevelItem(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers,
                          QPoint(10, rect.center().y()));
    }

    // The list's right-click menu, opened by a click on the empty space below the rows (which
    // selects none), through the window as the desktop delivers it; null if it does not open.
    QMenu *openListMenu()
    {
        QWidget *viewport = list()->viewport();
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {},
                          viewport->mapTo(m_window.get(), QPoint(10, viewport->height() - 10)));
        auto *menu = list()->findChild<QMenu *>(LibraryPanel::menuName);
        if (!QTest::qWaitFor([menu] { return menu && menu->isVisible(); }))
            return nullptr;
        return menu;
    }

    // Ctrl+F in the list and the text typed into the search field.
    void searchFor(const QString &text)
    {
        list()->setFocus();
        QTest::keySequence(list(), QKeySequence::Find);
        type(list()->parentWidget()->findChild<QLineEdit *>(KeySearchField::fieldName), text);
    }

    // Typed as a user types it: ASCII key by key, other text through the input method.
    static void type(QWidget *box, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(c);
                QCoreApplication::sendEvent(box, &commit);
            }
        }
    }

    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString settingsPath() const { return filePath(QStringLiteral("Lumetra.ini")); }
    // Where the window writes and looks for recovery files; their clock stands at
    // 2026-12-13 15:30:12.
    QString recoveryFolder() const { return filePath(QStringLiteral("data/Lumetra")); }
    // The list of 最近打开, beside the settings file.
    QString recentFilesPath() const { return filePath(QStringLiteral("Lumetra-recent.txt")); }
    // A file in the test's folder (folders on its path made), e.g. a database to open.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFixtureFile(path, bytes);
        return path;
    }
    QByteArray readFile(const QString &name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<ScriptedDialogs> m_dialogs = std::make_shared<ScriptedDialogs>();
    std::unique_ptr<MainWindow> m_window;
};

} // namespace lumetra::test

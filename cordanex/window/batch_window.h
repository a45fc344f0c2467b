#pragma once

// The window 批量生成: a table of names and payloads, typed or pasted from a spreadsheet, from
// which 生成 builds one command per row with the assistant's current form. 复制全部 puts the
// names and commands on the clipboard as tab-separated lines, 保存 writes them to a CSV file.

#include "builder/command_batch.h"
#include "window/batch_dialogs.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace cordanex {

class BatchWindow : public QWidget
{
    Q_OBJECT

public:
    enum Column { NameColumn, PayloadColumn, CommandColumn, ColumnCount };

    // currentForm gives the form as it stands when a batch is built; the payload of the form is
    // each row's.
    BatchWindow(std::function<CommandForm()> currentForm, std::shared_ptr<BatchDialogs> dialogs,
                QWidget *parent = nullptr);

public slots:
    void generate();           // 生成
    void copyAll();            // 复制全部
    void save();               // 保存
    void pasteRows();          // Ctrl+V in the table: the rows from the current cell on
    void copySelectedCells();  // Ctrl+C in the table: the selected cells, tab-separated
    void clearSelectedCells(); // Delete in the table: names and payloads only
    void removeSelectedRows();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createTable();
    QAction *addTableAction(const QString &text, const QKeySequence &shortcut, const char *name,
                            void (BatchWindow::*slot)());
    void showTableMenu(const QPoint &pos);

    QList<BatchRow> tableRows() const;
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    // Builds the batch from the table and the current form, shows it in the command column and
    // the status line, and gives the records to hand on: none when nothing was built.
    QList<QByteArrayList> buildAndShow();
    void showLine(int row, const BatchLine &line);
    void forgetCommandOf(QTableWidgetItem *item);
    void keepAnEmptyLastRow();

    std::function<CommandForm()> m_currentForm;
    std::shared_ptr<BatchDialogs> m_dialogs;
    QTableWidget *m_table = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_generateButton = nullptr;
    QPushButton *m_copyAllButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QList<QAction *> m_tableActions;
    QIcon m_faultIcon;
    QString m_lastPath;
};

} // namespace cordanex

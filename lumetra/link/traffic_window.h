#pragma once

// The window 通讯记录: the traffic log as a table, newest entries at the bottom, with 保存 to
// write it to a text file. It follows the log only while it is shown. Check boxes filter the
// rows by kind of entry; Ctrl+F opens a find field over them; 暂停 holds the rows still while
// the reader reads, and says how many entries came meanwhile.

#include "library/user_dialogs.h"
#include "link/traffic_filter.h"

#include <QWidget>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTableView;

namespace lumetra {

class TrafficLog;
class TrafficModel;

// What a cell of the bytes column shows in width pixels: the model's text (the hex of a run of
// runSize bytes, perhaps already ending in the length note) cut to the whole pairs that fit,
// followed by the length note whenever anything is left out, so that a narrow column still
// says how long the run is where plain eliding would cut the note away. Only what is shown is
// laid out when the cell is painted.
QString fitRunText(const QString &cellText, qint64 runSize, const QFontMetrics &metrics, int width);

class TrafficWindow : public QWidget
{
    Q_OBJECT

public:
    TrafficWindow(const TrafficLog &log, std::shared_ptr<UserDialogs> dialogs,
                  QWidget *parent = nullptr);
    ~TrafficWindow() override;

    TrafficModel *model() const { return m_model; }

public slots:
    // 保存: asks for a file and writes the log, as far as the filter shows it, to it (nothing
    // without dialogs).
    void saveLog();
    // Ctrl+F: opens the find field with the focus in it, or selects its text when it is open.
    void openFind();
    // Esc in the find field: closes it and gives the focus back to the table.
    void closeFind();
    // Enter or F3, Shift+Enter or Shift+F3: the next or previous row that holds the text,
    // from the last one to the first and back.
    void findNext();
    void findPrevious();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class FindStart { AtCurrent, AfterCurrent, BeforeCurrent };

    QWidget *makeFilterRow();
    QWidget *makeButtonRow();
    void makeFindShortcuts();
    void applyFilterBoxes();
    void applyFilter(const TrafficFilter &filter);
    void showOnlySentAndReceived(bool only);
    void setPaused(bool paused);
    void find(FindStart start);
    void rememberWhetherAtBottom();
    void followNewRows();
    void showNotes();

    const TrafficLog &m_log;
    std::shared_ptr<UserDialogs> m_dialogs;
    TrafficModel *m_model = nullptr;
    // The check boxes of 接收, 连接事件 and Ping.
    struct FilterBox
    {
        TrafficCategory category;
        QCheckBox *box;
    };
    QList<FilterBox> m_filterBoxes;
    QPushButton *m_sentAndReceivedButton = nullptr;
    QLineEdit *m_findField = nullptr;
    QLabel *m_findNote = nullptr;
    QList<QShortcut *> m_findShortcuts;
    QLabel *m_droppedNote = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_pauseNote = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QString m_lastChosenPath;
    bool m_wasAtBottom = true;
    bool m_placed = false;
};

} // namespace lumetra

#pragma once

// The window 通讯记录: the traffic log as a table, newest entries at the bottom, with 保存 to
// write it to a text file. It follows the log only while it is shown.

#include "library/user_dialogs.h"

#include <QWidget>

#include <memory>

class QFontMetrics;
class QLabel;
class QPushButton;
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
    // 保存: asks for a file and writes the whole log to it (nothing without dialogs).
    void saveLog();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rememberWhetherAtBottom();
    void followNewRows();
    void showDroppedNote();

    const TrafficLog &m_log;
    std::shared_ptr<UserDialogs> m_dialogs;
    TrafficModel *m_model = nullptr;
    QLabel *m_droppedNote = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_saveButton = nullptr;
    QString m_lastChosenPath;
    bool m_wasAtBottom = true;
    bool m_placed = false;
};

} // namespace lumetra

#pragma once

// Keeps the comparison of the receive box with one row of the library up to date while the
// comparison window is shown: a new learned code, an emptied box, the row's data replaced
// (替换选中) or renamed, the row deleted or the list replaced by 打开. The row is held by a
// persistent index, so deleting other rows, adding rows and hiding rows in a search do not
// change which row it is.
//
// A host that floods the link changes the receive box at every arrival, a thousand times a
// second, and a comparison reads the whole box. So it is made at the end of a display frame in
// which nothing changed, or, while the box keeps changing, once the change has waited a while:
// a quarter of a second for a box of a learned code's size, two seconds for a box of megabytes,
// whose comparison would hold the window up for a moment. At most one per frame, and none while
// the window is hidden.

#include "library/ir_compare.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

#include <functional>

class QAbstractItemModel;

namespace lumetra {

class ComparisonFollower : public QObject
{
    Q_OBJECT

public:
    static constexpr int frameMs = 16;
    // While the box keeps changing, a change is shown after this long at the latest; for a box
    // of more than liveTextLength characters (a millisecond or two to compare), after
    // slowWaitMs.
    static constexpr int longestWaitMs = 250;
    static constexpr int slowWaitMs = 2000;
    static constexpr qsizetype liveTextLength = 1 << 20;

    // Whether a change that has waited waitedMs is shown at the end of a frame, with the
    // receive box's text now textLength characters long.
    static bool isDue(bool changedDuringFrame, qint64 waitedMs, qsizetype textLength);

    // The rows of model are the library, with the key name and the IR data in the given
    // columns; receiveBoxText gives the receive box's text as the box holds it.
    ComparisonFollower(const QAbstractItemModel &model, int keyNameColumn, int irDataColumn,
                       std::function<QString()> receiveBoxText, QObject *parent = nullptr);

    // Compares the receive box with this row from now on, at once.
    void follow(const QModelIndex &row);
    // Whether the window is shown. A change while it is hidden is compared when it is shown.
    void setShown(bool shown);

    // The followed row was deleted, or the list replaced.
    bool rowGone() const { return m_rowGone; }
    const IrComparison &comparison() const { return m_comparison; }
    // The followed row's key name (GBK).
    const QByteArray &keyName() const { return m_keyName; }

    // For tests and the benchmark: comparisons made; whether one is due at the end of the
    // current frame or later (only while shown); whether a change waits for the window to be
    // shown again.
    qint64 comparisonsMade() const { return m_comparisonsMade; }
    bool isComparisonScheduled() const { return m_frame.isActive(); }
    bool isStale() const { return m_stale; }

public slots:
    void noteReceiveBoxChanged();

signals:
    // A new comparison, or the row is gone.
    void updated();

private:
    void noteRowChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void noteRowMayBeGone();
    void noteChange();
    void endFrame();
    void compareNow();

    const QAbstractItemModel &m_model;
    int m_keyNameColumn = 0;
    int m_irDataColumn = 0;
    std::function<QString()> m_receiveBoxText;

    QPersistentModelIndex m_row;
    bool m_following = false;
    bool m_rowGone = false;
    IrComparison m_comparison;
    QByteArray m_keyName;

    bool m_shown = false;
    bool m_stale = false; // changed while hidden
    QTimer m_frame;
    QElapsedTimer m_waiting;
    quint64 m_changes = 0;
    quint64 m_changesAtFrameStart = 0;
    qint64 m_comparisonsMade = 0;
};

} // namespace lumetra

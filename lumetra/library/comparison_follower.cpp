/*
 * Decides when to compare the receive box with the followed library row again. Box edits and model
 * signals all lead to noteChange, which counts the change and, if no frame is pending, starts the
 * single-shot frame timer and the wait clock. At the end of a frame, endFrame compares at once
 * when no new change came in during the frame or the wait is long enough; otherwise it starts
 * another frame. While the window is hidden a change only sets the stale flag, and setShown(true)
 * then compares. compareNow reads both cells, or records that the row is gone, and emits updated.
 */
#include "library/comparison_follower.h"

#include "gbk/gbk_text.h"

#include <QAbstractItemModel>

namespace lumetra {

// For a box of 1000 characters that keeps changing, a change is due after 250 ms; for a box of
// 2,000,000 characters, which is more than 1 << 20, it is due only after 2000 ms.
bool ComparisonFollower::isDue(bool changedDuringFrame, qint64 waitedMs, qsizetype textLength)
{
    return !changedDuringFrame ||
           waitedMs >= (textLength <= liveTextLength ? longestWaitMs : slowWaitMs);
}

ComparisonFollower::ComparisonFollower(const QAbstractItemModel &model, int keyNameColumn,
                                       int irDataColumn, std::function<QString()> receiveBoxText,
                                       QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_keyNameColumn(keyNameColumn)
    , m_irDataColumn(irDataColumn)
    , m_receiveBoxText(std::move(receiveBoxText))
{
    m_frame.setSingleShot(true);
    connect(&m_frame, &QTimer::timeout, this, &ComparisonFollower::endFrame);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &ComparisonFollower::noteRowChanged);
    // The persistent index is let go when its row is removed or the model reset.
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this,
            &ComparisonFollower::noteRowMayBeGone);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ComparisonFollower::noteRowMayBeGone);
}

void ComparisonFollower::follow(const QModelIndex &row)
{
    m_row = row;
    m_following = true;
    compareNow();
}

void ComparisonFollower::setShown(bool shown)
{
    m_shown = shown;
    if (!shown) {
        // A pending frame means a change not yet compared, so it is kept as stale and compared
        // when the window is shown again.
        if (m_frame.isActive()) {
            m_frame.stop();
            m_stale = true;
        }
        return;
    }
    if (m_stale)
        compareNow();
}

void ComparisonFollower::noteReceiveBoxChanged()
{
    // A row that is gone stays gone whatever the box holds.
    if (!m_rowGone)
        noteChange();
}

void ComparisonFollower::noteRowChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_row.isValid() && m_row.parent() == topLeft.parent() && m_row.row() >= topLeft.row() &&
        m_row.row() <= bottomRight.row()) {
        noteChange();
    }
}

void ComparisonFollower::noteRowMayBeGone()
{
    // After a removal or a reset, the persistent index is invalid only if the followed row itself
    // went, so removing other rows does nothing here.
    if (!m_row.isValid() && !m_rowGone)
        noteChange();
}

// Costs a count and a look at the timer: a flood calls this at every arrival.
void ComparisonFollower::noteChange()
{
    if (!m_following)
        return;
    ++m_changes;
    if (!m_shown) {
        m_stale = true;
        return;
    }
    if (m_frame.isActive())
        return;
    // The wait clock starts at the first change of a burst; endFrame restarting the frame does not
    // reset it, so waitedMs grows while the box keeps changing.
    m_changesAtFrameStart = m_changes;
    m_waiting.start();
    m_frame.start(frameMs);
}

void ComparisonFollower::endFrame()
{
    const bool changed = m_changes != m_changesAtFrameStart;
    m_changesAtFrameStart = m_changes;
    // The length alone: the text is shared with the box, not copied.
    if (isDue(changed, m_waiting.elapsed(), m_receiveBoxText().size()))
        compareNow();
    else
        m_frame.start(frameMs);
}

void ComparisonFollower::compareNow()
{
    m_frame.stop();
    m_stale = false;
    m_rowGone = !m_row.isValid();
    if (m_rowGone) {
        m_comparison = {};
        m_keyName.clear();
    } else {
        const auto cell = [this](int column) {
            return gbk::fromUnicode(QModelIndex(m_row).siblingAtColumn(column).data().toString());
        };
        m_keyName = cell(m_keyNameColumn);
        m_comparison = compareReceiveBoxText(m_receiveBoxText(), cell(m_irDataColumn));
    }
    ++m_comparisonsMade;
    emit updated();
}

} // namespace lumetra

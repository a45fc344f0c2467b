/*
 * A batch-learning session walks a list of key names one position at a time, and the window drives
 * it through slots that report changes to the receive box. Each key's phase runs WaitingForKey,
 * then Settling, then Captured. Every non-empty change restarts the CaptureSettling wait, and a
 * single-shot timer calls checkSettled when that wait is due. A settled capture is accepted
 * directly, or, with two captures a key, only once captureMismatch finds it agrees with an earlier
 * capture. add, skip, stop and a lost link move the session on or end it, and every step emits
 * changed().
 */
#include "link/batch_learning.h"

#include "gbk/gbk_text.h"
#include "library/ir_compare.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace lumetra {

namespace {

// Slight counts as agreement, so two presses a few bytes apart are taken as the same code.
bool agree(IrDifference difference)
{
    return difference == IrDifference::Identical || difference == IrDifference::Slight;
}

// The comparison's sentences name the receive box and the library; here both codes are
// captures, the later one in the receive box.
QString differenceSentence(const IrComparison &comparison)
{
    switch (classify(comparison)) {
    case IrDifference::ReceivedMuchShorter:
        return QStringLiteral("这一次的红外码比上一次的短很多，可能没有学习完整。");
    case IrDifference::LibraryMuchShorter:
        return QStringLiteral("上一次的红外码比这一次的短很多，可能没有学习完整。");
    case IrDifference::BothEmpty:
    case IrDifference::ReceivedEmpty:
    case IrDifference::LibraryEmpty:
        return QStringLiteral("有一次没有收到可以比较的红外码。");
    default:
        return describeComparison(comparison, QByteArray()).verdict;
    }
}

// The later capture goes in the receive-box slot and the earlier in the library slot, so
// ReceivedMuchShorter means the later press is the short one.
IrComparison compareCaptures(const QByteArray &earlierText, const QByteArray &laterText)
{
    return compareIrTexts(gbk::TrimSpaces(laterText), gbk::TrimSpaces(earlierText));
}

} // namespace

QString captureMismatch(const QByteArray &earlierText, const QByteArray &laterText)
{
    const IrComparison comparison = compareCaptures(earlierText, laterText);
    if (agree(classify(comparison)))
        return QString();
    QString text = QStringLiteral("两次学习的红外码不一致：") + differenceSentence(comparison);
    // The share of equal bytes is only added when both codes have bytes to compare.
    if (comparison.shorterLength() > 0)
        text += QStringLiteral("相同的字节：") + permilleText(comparison.equalPermille()) +
                QStringLiteral("。");
    return text;
}

BatchLearning::BatchLearning(BatchLearningSteps &steps, QObject *parent)
    : QObject(parent)
    , m_steps(steps)
{
    // Times are milliseconds since construction unless setClock replaces this clock.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_now = [clock] { return clock->elapsed(); };
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_settleTimer, &QTimer::timeout, this, &BatchLearning::checkSettled);
}

void BatchLearning::setClock(std::function<qint64()> nowMs)
{
    m_now = std::move(nowMs);
}

void BatchLearning::setSettleTime(qint64 ms)
{
    m_settling = CaptureSettling(ms);
}

qint64 BatchLearning::now() const
{
    return m_now();
}

bool BatchLearning::isRunning() const
{
    return m_phase == Phase::WaitingForKey || m_phase == Phase::Settling ||
           m_phase == Phase::Captured;
}

QByteArray BatchLearning::currentName() const
{
    return m_position < m_names.size() ? m_names.at(m_position) : QByteArray();
}

QList<QByteArray> BatchLearning::notReached() const
{
    // The list starts at m_position, so the key under way comes first; after Completed it is
    // empty.
    return m_position < m_names.size() ? m_names.sliced(m_position) : QList<QByteArray>();
}

BatchLearning::Refusal BatchLearning::start(const QList<QByteArray> &names,
                                            const BatchLearningOptions &options)
{
    if (isRunning())
        return Refusal::AlreadyRunning;
    if (!m_steps.isConnected())
        return Refusal::NotConnected;
    if (names.isEmpty())
        return Refusal::NoNames;
    m_names = names;
    m_options = options;
    m_position = 0;
    m_learned.clear();
    m_skipped.clear();
    m_ending = Ending::None;
    beginKey();
    return Refusal::None;
}

void BatchLearning::beginKey()
{
    m_earlierCaptures.clear();
    m_mismatch.clear();
    askForKey();
}

// The learn-start step empties the receive box; that emptying is the session's own.
void BatchLearning::askForKey()
{
    m_captured.clear();
    m_editedByUser = false;
    m_settling.reset();
    m_settleTimer.stop();
    m_phase = Phase::WaitingForKey;
    // startLearning empties the receive box, and this flag makes noteReceiveBoxChanged ignore that
    // emptying.
    m_changingBox = true;
    m_steps.startLearning();
    m_changingBox = false;
    emit changed();
}

void BatchLearning::noteReceiveBoxChanged(bool empty)
{
    if (m_changingBox || !isRunning())
        return;
    // Each change clears the flag; noteReceiveBoxEdited, called after it for the user's own edits,
    // sets it again.
    m_editedByUser = false;
    if (empty) {
        // Emptied by the user (清空接收, a cut): the key is awaited afresh.
        m_settling.reset();
        m_settleTimer.stop();
        m_captured.clear();
        enter(Phase::WaitingForKey);
        return;
    }
    // Each non-empty change moves the due time. With 500 ms, a change at 1000 makes it due at
    // 1500, and another at 1300 makes it due at 1800.
    m_settling.arrive(now());
    m_captured.clear();
    enter(Phase::Settling);
    armTimer();
}

void BatchLearning::noteReceiveBoxEdited(bool empty)
{
    if (m_changingBox || !isRunning() || empty)
        return;
    // An edit only counts while Settling; in WaitingForKey or Captured it leaves the flag false.
    m_editedByUser = m_phase == Phase::Settling;
}

void BatchLearning::armTimer()
{
    if (const std::optional<qint64> due = m_settling.dueAt())
        m_settleTimer.start(
            int(std::clamp<qint64>(*due - now(), 0, std::numeric_limits<int>::max())));
}

void BatchLearning::checkSettled()
{
    if (m_phase != Phase::Settling)
        return;
    // The timer and an injected clock can disagree, so an early timeout just waits out the rest.
    if (!m_settling.hasSettled(now())) {
        armTimer();
        return;
    }
    if (std::exchange(m_editedByUser, false))
        accept(m_steps.receivedText());
    else
        takeCapture(m_steps.receivedText());
}

// With two captures a key, a capture is taken once it agrees with one before it; the earlier of
// the two is kept, as the one the user confirmed by pressing again.
void BatchLearning::takeCapture(const QByteArray &text)
{
    if (!m_options.learnTwice) {
        accept(text);
        return;
    }
    // The first earlier capture that agrees wins, so a key can be taken on its third or later
    // press.
    for (const QByteArray &earlier : std::as_const(m_earlierCaptures)) {
        if (captureMismatch(earlier, text).isEmpty()) {
            if (earlier != text) {
                m_changingBox = true;
                m_steps.showInReceiveBox(earlier);
                m_changingBox = false;
            }
            accept(earlier);
            return;
        }
    }
    // The sentence compares only with the most recent earlier capture; the first press of a key
    // leaves it empty.
    m_mismatch =
        m_earlierCaptures.isEmpty() ? QString() : captureMismatch(m_earlierCaptures.last(), text);
    m_earlierCaptures.append(text);
    askForKey();
}

void BatchLearning::accept(const QByteArray &text)
{
    m_captured = text;
    m_mismatch.clear();
    m_phase = Phase::Captured;
    // A testChannel of 0 (or below) sends nothing.
    if (m_options.testChannel >= 1)
        m_steps.testSend(m_options.testChannel, gbk::TrimSpaces(text));
    emit changed();
}

void BatchLearning::add()
{
    if (m_phase != Phase::Captured)
        return;
    // A refused add (a check's message) leaves the code where it is, to mend or learn again.
    if (!m_steps.addToLibrary(currentName()))
        return;
    m_learned.append(currentName());
    next();
}

void BatchLearning::relearn()
{
    if (isRunning())
        beginKey();
}

void BatchLearning::skip()
{
    if (!isRunning())
        return;
    m_skipped.append(currentName());
    next();
}

void BatchLearning::next()
{
    // Moving past the last name ends the session as Completed, with nothing left in notReached.
    if (++m_position >= m_names.size())
        finish(Ending::Completed);
    else
        beginKey();
}

void BatchLearning::stop()
{
    if (isRunning())
        finish(Ending::Stopped);
}

void BatchLearning::noteLinkLost()
{
    if (isRunning())
        finish(Ending::LinkLost);
}

// Every end but a lost link tells the host to leave learning mode: a key skipped or stopped
// while it waited would leave its panel light on.
void BatchLearning::finish(Ending ending)
{
    m_settleTimer.stop();
    m_settling.reset();
    m_ending = ending;
    m_phase = Phase::Finished;
    // On a lost link there is no connection left to carry E2.
    if (ending != Ending::LinkLost)
        m_steps.stopLearning();
    emit changed();
}

void BatchLearning::enter(Phase phase)
{
    // Re-entering the same phase emits nothing, so repeated changes during Settling do not flood
    // the window.
    const bool changes = m_phase != phase;
    m_phase = phase;
    if (changes)
        emit changed();
}

} // namespace lumetra

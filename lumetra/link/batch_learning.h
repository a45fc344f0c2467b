#pragma once

// 批量学习: a session that goes through a list of key names, learning one code for each. For
// every name it runs the learn-start step and waits until a capture has settled; with two
// captures a key it compares them as the library's comparison does and asks again until two
// agree. 加入 hands the name to the library's 加入码库 rules. The session touches the rest of the
// tool only through BatchLearningSteps, and its times through a clock of its own, so that it
// runs without a window or a host.

#include "link/capture_settling.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace lumetra {

// What a session does to the rest of the tool. The window binds these to the receive panel, the
// library and the channel buttons.
class BatchLearningSteps
{
public:
    virtual ~BatchLearningSteps() = default;

    // The connect button reads "断 开".
    virtual bool isConnected() const = 0;
    // The learn-start step, as 进入学习 runs it: the receive box is emptied and E0 sent.
    virtual void startLearning() = 0;
    // The learn-stop step: E2.
    virtual void stopLearning() = 0;
    // The receive box's whole text as 加入码库 reads it (GBK, CR LF, untrimmed).
    virtual QByteArray receivedText() const = 0;
    // Puts a capture kept from before back into the receive box, where 加入 reads it.
    virtual void showInReceiveBox(const QByteArray &text) = 0;
    // 加入码库's checks and row, with the key name given instead of the key-name box's text;
    // a failed check shows its message. True when a row was added.
    virtual bool addToLibrary(const QByteArray &keyName) = 0;
    // Sends the code on channel 1 to 8 through the channel step.
    virtual void testSend(int channel, const QByteArray &irData) = 0;
};

struct BatchLearningOptions
{
    // 每个按键学习两次: a key is taken once two captures agree.
    bool learnTwice = false;
    // 学习后从 IR_ 试发: the channel (1 to 8) each code is sent on as soon as it is learned, or 0.
    int testChannel = 0;
};

class BatchLearning : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        Idle,          // no session yet
        WaitingForKey, // E0 sent, the receive box empty
        Settling,      // data came; waiting for the settling time without more
        Captured,      // a code to add: 加入, 重学 or 跳过
        Finished,      // the summary
    };
    enum class Refusal { None, NotConnected, NoNames, AlreadyRunning };
    enum class Ending { None, Completed, Stopped, LinkLost };

    explicit BatchLearning(BatchLearningSteps &steps, QObject *parent = nullptr);

    // The clock the settling time is measured on, in milliseconds; a steady clock unless given.
    void setClock(std::function<qint64()> nowMs);
    void setSettleTime(qint64 ms);
    qint64 settleTime() const { return m_settling.settleMs(); }

    // Starts a session over the names; refused while a session runs, without a connection, and
    // without names.
    Refusal start(const QList<QByteArray> &names, const BatchLearningOptions &options);

    Phase phase() const { return m_phase; }
    bool isRunning() const;
    const BatchLearningOptions &options() const { return m_options; }
    qsizetype nameCount() const { return m_names.size(); }
    // The key being learned, counted from 0.
    qsizetype position() const { return m_position; }
    QByteArray currentName() const;
    // Which press of the current key is awaited or settling: 1, then 2 and on with two captures.
    int pressNumber() const { return int(m_earlierCaptures.size()) + 1; }
    // The receive box's text when the code was taken (Captured).
    const QByteArray &capturedText() const { return m_captured; }
    // How the last capture differed from the one before, when they did not agree; else empty.
    const QString &mismatch() const { return m_mismatch; }
    // The names added to the library and the names skipped, in order.
    const QList<QByteArray> &learned() const { return m_learned; }
    const QList<QByteArray> &skipped() const { return m_skipped; }
    // The names neither added nor skipped when the session ended early, the one under way first.
    QList<QByteArray> notReached() const;
    Ending ending() const { return m_ending; }

public slots:
    // 加入: the code goes to the library under the current name, then the next name.
    void add();
    // 重学: the captures of this key are forgotten and it is asked for again.
    void relearn();
    // 跳过: the next name, nothing added.
    void skip();
    // 停止: E2, and the summary.
    void stop();
    // The receive box's text changed; empty after it was emptied.
    void noteReceiveBoxChanged(bool empty);
    // The change just noted was the user's own edit: a code the user mends is no new press of
    // the key, so once it settles it is taken as it stands, neither compared with the key's
    // other captures nor asked for again.
    void noteReceiveBoxEdited(bool empty);
    // The connection is gone: nothing more can be learned, and no E2 can be sent.
    void noteLinkLost();
    // Takes the capture if it has settled by now, else waits for the rest of the time.
    void checkSettled();

signals:
    void changed();

private:
    void beginKey();
    void askForKey();
    void takeCapture(const QByteArray &text);
    void accept(const QByteArray &text);
    void next();
    void finish(Ending ending);
    void enter(Phase phase);
    void armTimer();
    qint64 now() const;

    BatchLearningSteps &m_steps;
    std::function<qint64()> m_now;
    CaptureSettling m_settling;
    QTimer m_settleTimer;
    Phase m_phase = Phase::Idle;
    Ending m_ending = Ending::None;
    BatchLearningOptions m_options;
    QList<QByteArray> m_names;
    qsizetype m_position = 0;
    // With two captures a key: the captures of this key so far that no later one agreed with.
    QList<QByteArray> m_earlierCaptures;
    QByteArray m_captured;
    QString m_mismatch;
    QList<QByteArray> m_learned;
    QList<QByteArray> m_skipped;
    // Set while the session itself changes the receive box, whose change is then no arrival.
    bool m_changingBox = false;
    // The text settling was last changed by the user, not by the host.
    bool m_editedByUser = false;
};

// The sentence that says how two captures of one key differ, from the library's comparison;
// empty when they agree (identical, or a few bytes apart). Both texts as the receive box held
// them.
QString captureMismatch(const QByteArray &earlierText, const QByteArray &laterText);

} // namespace lumetra

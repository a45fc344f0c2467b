#include "gbk/gbk_text.h"
#include "link/batch_learning.h"

#include <QTest>

using namespace lumetra;
using namespace Qt::StringLiterals;

namespace {

using Phase = BatchLearning::Phase;

// The rest of the tool as the session sees it: a receive box that tells the session of every
// change as the real one does (at once), a link, a library that takes or refuses a row, and the
// channel step; every step taken is written down in order.
class FakeSteps final : public BatchLearningSteps
{
public:
    bool connected = true;
    bool libraryTakesRows = true;
    QByteArray box;
    QStringList taken;
    BatchLearning *session = nullptr;

    bool isConnected() const override { return connected; }
    void startLearning() override
    {
        taken << u"E0"_s;
        setBox({});
    }
    void stopLearning() override { taken << u"E2"_s; }
    QByteArray receivedText() const override { return box; }
    void showInReceiveBox(const QByteArray &text) override
    {
        taken << u"show "_s + QString::fromLatin1(text);
        setBox(text);
    }
    bool addToLibrary(const QByteArray &keyName) override
    {
        taken << u"add "_s + gbk::toUnicode(keyName);
        return libraryTakesRows;
    }
    void testSend(int channel, const QByteArray &irData) override
    {
        taken << u"IR%1 %2"_s.arg(channel).arg(QString::fromLatin1(irData));
    }

    void setBox(const QByteArray &text)
    {
        box = text;
        session->noteReceiveBoxChanged(box.isEmpty());
    }
    // The user's own edit of the box: told as a change, then as the user's.
    void edit(const QByteArray &text)
    {
        box = text;
        session->noteReceiveBoxChanged(box.isEmpty());
        session->noteReceiveBoxEdited(box.isEmpty());
    }
    // A piece of a learned code, as the arrival step appends it.
    void arrive(const QByteArray &hex)
    {
        box += hex;
        session->noteReceiveBoxChanged(false);
    }
};

// A session on a clock the test moves; the settling time is the default 500 ms.
struct Rig
{
    FakeSteps steps;
    BatchLearning session{steps};
    qint64 now = 0;

    Rig()
    {
        steps.session = &session;
        session.setClock([this] { return now; });
    }

    BatchLearning::Refusal start(const QList<QByteArray> &names, bool twice = false,
                                 int channel = 0)
    {
        return session.start(names, BatchLearningOptions{twice, channel});
    }

    // A whole capture: it arrives, and the settling time passes without more.
    void capture(const QByteArray &hex)
    {
        steps.arrive(hex);
        now += session.settleTime();
        session.checkSettled();
    }
};

QList<QByteArray> names(const QStringList &texts)
{
    QList<QByteArray> list;
    for (const QString &text : texts)
        list.append(gbk::fromUnicode(text));
    return list;
}

// A 48-byte code as hex text, and the same with `changed` of its bytes different.
QByteArray code(char seed, int changed = 0)
{
    QByteArray bytes;
    for (int i = 0; i < 48; ++i)
        bytes.append(char(seed + i));
    for (int i = 0; i < changed; ++i)
        bytes[4 * i + 1] = char(bytes[4 * i + 1] ^ 0x40);
    return bytes.toHex().toUpper();
}

} // namespace

class TestBatchLearning : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void captureCountsOnceStillForTheSettlingTime();
    void wholeSessionOfThreeKeys();
    void twoCaptures_data();
    void twoCaptures();
    void mismatchSaysHowCapturesDiffer_data();
    void mismatchSaysHowCapturesDiffer();
    void relearnForgetsTheCapturesOfTheKey();
    void skipAndStop();
    void emptiedBoxWaitsForTheKeyAgain();
    void dataAfterTheCaptureOpensItAgain();
    void refusedAddKeepsTheCode();
    void userMendIsTakenAsItStands_data();
    void userMendIsTakenAsItStands();
    void lostLinkEndsWithoutE2();
    void testSendOnceTheCodeIsTaken();
};

void TestBatchLearning::refused_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("keyNames");
    QTest::addColumn<BatchLearning::Refusal>("refusal");

    QTest::newRow("not connected")
        << false << QStringList{u"电源"_s} << BatchLearning::Refusal::NotConnected;
    QTest::newRow("not connected and no names")
        << false << QStringList{} << BatchLearning::Refusal::NotConnected;
    QTest::newRow("no names") << true << QStringList{} << BatchLearning::Refusal::NoNames;
}

void TestBatchLearning::refused()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, keyNames);
    QFETCH(BatchLearning::Refusal, refusal);

    Rig rig;
    rig.steps.connected = connected;
    rig.steps.box = "AABB";
    QCOMPARE(rig.start(names(keyNames)), refusal);
    QCOMPARE(rig.session.phase(), Phase::Idle);
    QVERIFY(!rig.session.isRunning());
    QCOMPARE(rig.steps.taken, QStringList{});
    QCOMPARE(rig.steps.box, "AABB"_ba);
}

void TestBatchLearning::captureCountsOnceStillForTheSettlingTime()
{
    Rig rig;
    QCOMPARE(rig.start(names({u"电源"_s})), BatchLearning::Refusal::None);
    QCOMPARE(rig.session.phase(), Phase::WaitingForKey);
    QCOMPARE(rig.steps.taken, QStringList{u"E0"_s});
    // A session runs: another start changes nothing.
    QCOMPARE(rig.start(names({u"静音"_s})), BatchLearning::Refusal::AlreadyRunning);
    QCOMPARE(rig.session.currentName(), gbk::fromUnicode(u"电源"_s));
    QCOMPARE(rig.steps.taken, QStringList{u"E0"_s});
    // The learn-start step emptied the box: that is no arrival.
    rig.now = 2000;
    rig.session.checkSettled();
    QCOMPARE(rig.session.phase(), Phase::WaitingForKey);

    rig.steps.arrive("0102");
    QCOMPARE(rig.session.phase(), Phase::Settling);
    rig.now += 300;
    rig.steps.arrive("0304");
    rig.now += 499;
    rig.session.checkSettled();
    QCOMPARE(rig.session.phase(), Phase::Settling);
    rig.now += 1;
    rig.session.checkSettled();
    QCOMPARE(rig.session.phase(), Phase::Captured);
    QCOMPARE(rig.session.capturedText(), "01020304"_ba);
}

void TestBatchLearning::wholeSessionOfThreeKeys()
{
    Rig rig;
    rig.start(names({u"电源"_s, u"音量+"_s, u"静音"_s}));
    for (char seed : {'\x01', '\x11', '\x21'}) {
        rig.capture(code(seed));
        QCOMPARE(rig.session.phase(), Phase::Captured);
        rig.session.add();
    }
    QCOMPARE(rig.steps.taken, (QStringList{u"E0"_s, u"add 电源"_s, u"E0"_s, u"add 音量+"_s, u"E0"_s,
                                           u"add 静音"_s, u"E2"_s}));
    QCOMPARE(rig.session.phase(), Phase::Finished);
    QCOMPARE(rig.session.ending(), BatchLearning::Ending::Completed);
    QCOMPARE(rig.session.learned(), names({u"电源"_s, u"音量+"_s, u"静音"_s}));
    QVERIFY(rig.session.skipped().isEmpty());
    QVERIFY(rig.session.notReached().isEmpty());
    // Over: the buttons and the box do nothing more.
    rig.session.add();
    rig.session.skip();
    rig.steps.arrive("0102");
    QCOMPARE(rig.steps.taken.size(), 7);
    QCOMPARE(rig.session.phase(), Phase::Finished);
}

void TestBatchLearning::twoCaptures_data()
{
    QTest::addColumn<QList<QByteArray>>("captures");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<bool>("putBack");

    const QByteArray x = code(1);
    const QByteArray other = code(0x30);
    QTest::newRow("identical") << QList<QByteArray>{x, x} << x << false;
    // A few bytes are up to one in ten: 4 of 48, not 5.
    QTest::newRow("a few bytes apart: the first is kept")
        << QList<QByteArray>{x, code(1, 4)} << x << true;
    QTest::newRow("another key, then the first again")
        << QList<QByteArray>{x, other, code(1, 1)} << x << true;
    QTest::newRow("another key, then the second again: the earlier of the two")
        << QList<QByteArray>{x, other, other} << other << false;
    QTest::newRow("cut off, then whole twice")
        << QList<QByteArray>{x.first(40), x, x} << x << false;
    QTest::newRow("too many bytes apart, then the second again")
        << QList<QByteArray>{x, code(1, 5), code(1, 5)} << code(1, 5) << false;
}

void TestBatchLearning::twoCaptures()
{
    QFETCH(QList<QByteArray>, captures);
    QFETCH(QByteArray, kept);
    QFETCH(bool, putBack);

    Rig rig;
    rig.start(names({u"电源"_s}), true);
    for (qsizetype i = 0; i < captures.size(); ++i) {
        QCOMPARE(rig.session.phase(), Phase::WaitingForKey);
        QCOMPARE(rig.session.pressNumber(), int(i) + 1);
        // From the third press on, the key is asked for again because the last two differed.
        QCOMPARE(rig.session.mismatch().isEmpty(), i < 2);
        rig.capture(captures.at(i));
    }
    QCOMPARE(rig.session.phase(), Phase::Captured);
    QCOMPARE(rig.session.capturedText(), kept);
    QCOMPARE(rig.steps.box, kept);
    QVERIFY(rig.session.mismatch().isEmpty());
    QCOMPARE(rig.steps.taken.count(u"E0"_s), captures.size());
    QCOMPARE(rig.steps.taken.contains(u"show "_s + QString::fromLatin1(kept)), putBack);
    // The code put back is no new arrival: the capture stays taken.
    rig.now += 10 * rig.session.settleTime();
    rig.session.checkSettled();
    QCOMPARE(rig.session.phase(), Phase::Captured);

    rig.session.add();
    QCOMPARE(rig.session.learned(), names({u"电源"_s}));
}

void TestBatchLearning::mismatchSaysHowCapturesDiffer_data()
{
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QByteArray>("later");
    QTest::addColumn<QString>("said");

    const QByteArray x = code(1);
    QTest::newRow("identical") << x << x << QString();
    QTest::newRow("spaces around the code count for nothing")
        << x << "  "_ba + x + " " << QString();
    QTest::newRow("a few bytes apart") << x << code(1, 4) << QString();
    QTest::newRow("many bytes apart")
        << x << code(1, 5)
        << u"两次学习的红外码不一致：两段红外码差别较大，可能不是同一个按键。"
           u"相同的字节：89.5%。"_s;
    QTest::newRow("the later one cut off")
        << x << x.first(70)
        << u"两次学习的红外码不一致：这一次的红外码比上一次的短很多，可能没有学习完整。"
           u"相同的字节：72.9%。"_s;
    QTest::newRow("the earlier one cut off")
        << x.first(70) << x
        << u"两次学习的红外码不一致：上一次的红外码比这一次的短很多，可能没有学习完整。"
           u"相同的字节：72.9%。"_s;
    QTest::newRow("nothing to compare once trimmed")
        << x << "   "_ba << u"两次学习的红外码不一致：有一次没有收到可以比较的红外码。"_s;
}

void TestBatchLearning::mismatchSaysHowCapturesDiffer()
{
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, later);
    QFETCH(QString, said);
    QCOMPARE(captureMismatch(earlier, later), said);
}

void TestBatchLearning::relearnForgetsTheCapturesOfTheKey()
{
    Rig rig;
    rig.start(names({u"电源"_s}), true);
    rig.capture(code(1));
    QCOMPARE(rig.session.pressNumber(), 2);
    rig.session.relearn();
    QCOMPARE(rig.session.phase(), Phase::WaitingForKey);
    QCOMPARE(rig.session.pressNumber(), 1);
    QCOMPARE(rig.steps.box, QByteArray());
    // Compared with nothing before it: no mismatch with the forgotten capture.
    rig.capture(code(0x30));
    QCOMPARE(rig.session.pressNumber(), 2);
    QVERIFY(rig.session.mismatch().isEmpty());
    rig.capture(code(0x30));
    QCOMPARE(rig.session.capturedText(), code(0x30));

    // 重学 of a code taken asks for it again too.
    rig.session.relearn();
    QCOMPARE(rig.session.phase(), Phase::WaitingForKey);
    QCOMPARE(rig.steps.taken.count(u"E0"_s), 5);
}

void TestBatchLearning::skipAndStop()
{
    Rig rig;
    rig.start(names({u"电源"_s, u"静音"_s, u"上"_s, u"下"_s}));
    rig.session.skip(); // while waiting
    rig.capture(code(1));
    rig.session.skip(); // with a code taken
    rig.capture(code(2));
    rig.session.add();
    rig.steps.arrive("0102"); // settling
    rig.session.stop();

    QCOMPARE(rig.steps.taken,
             (QStringList{u"E0"_s, u"E0"_s, u"E0"_s, u"add 上"_s, u"E0"_s, u"E2"_s}));
    QCOMPARE(rig.session.ending(), BatchLearning::Ending::Stopped);
    QCOMPARE(rig.session.skipped(), names({u"电源"_s, u"静音"_s}));
    QCOMPARE(rig.session.learned(), names({u"上"_s}));
    QCOMPARE(rig.session.notReached(), names({u"下"_s}));
    // The settling under way is over with it.
    rig.now += 10 * rig.session.settleTime();
    rig.session.checkSettled();
    QCOMPARE(rig.session.phase(), Phase::Finished);
    rig.session.stop();
    QCOMPARE(rig.steps.taken.count(u"E2"_s), 1);

    // A new session starts afresh.
    QCOMPARE(rig.start(names({u"左"_s})), BatchLearning::Refusal::None);
    QVERIFY(rig.session.learned().isEmpty());
    QVERIFY(rig.session.skipped().isEmpty());
    QCOMPARE(rig.session.currentName(), gbk::fromUnicode(u"左"_s));
}

void TestBatchLearning::emptiedBoxWaitsForTheKeyAgain()
{
    Rig rig;
    rig.start(names({u"电源"_s}));
    rig.steps.arrive("0102");
    rig.steps.setBox({}); // 清空接收
    QCOMPARE(rig.session.phase(), Phase::WaitingForKey);
    rig.now += 10 * rig.session.settleTime();
    rig.session.checkSettled();
    QCOMPARE(rig.session.phase(), Phase::WaitingForKey);
    rig.capture("0A0B");
    QCOMPARE(rig.session.capturedText(), "0A0B"_ba);
    // Emptied with a code taken: there is nothing to add any more.
    rig.steps.setBox({});
    QCOMPARE(rig.session.phase(), Phase::WaitingForKey);
    rig.session.add();
    QVERIFY(!rig.steps.taken.contains(u"add 电源"_s));
}

void TestBatchLearning::dataAfterTheCaptureOpensItAgain()
{
    Rig rig;
    rig.start(names({u"电源"_s}));
    rig.capture("0102");
    rig.steps.arrive("0304");
    QCOMPARE(rig.session.phase(), Phase::Settling);
    QVERIFY(rig.session.capturedText().isEmpty());
    rig.session.add();
    QVERIFY(!rig.steps.taken.contains(u"add 电源"_s));
    rig.now += rig.session.settleTime();
    rig.session.checkSettled();
    QCOMPARE(rig.session.capturedText(), "01020304"_ba);
}

// With two captures a key, the key's code was taken; then the user mends it in the box. A mend
// is no press of the key: it is taken as it stands, never put back to the earlier capture nor
// asked for again. Data from the host after it is a press again, under the full rule.
void TestBatchLearning::userMendIsTakenAsItStands_data()
{
    QTest::addColumn<QByteArray>("mend");
    QTest::addColumn<QByteArray>("fromHostAfter");
    QTest::addColumn<QByteArray>("captured");
    QTest::addColumn<int>("learnStarts");

    QTest::newRow("a byte mended") << code('A', 1) << QByteArray() << code('A', 1) << 2;
    QTest::newRow("a code typed anew") << code('Z') << QByteArray() << code('Z') << 2;
    QTest::newRow("the host's data after the mend")
        << code('A', 1) << code('Z') << QByteArray() << 3;
}

void TestBatchLearning::userMendIsTakenAsItStands()
{
    QFETCH(QByteArray, mend);
    QFETCH(QByteArray, fromHostAfter);
    QFETCH(QByteArray, captured);
    QFETCH(int, learnStarts);

    Rig rig;
    rig.start(names({u"电源"_s}), true);
    rig.capture(code('A'));
    rig.capture(code('A'));
    QCOMPARE(rig.session.phase(), Phase::Captured);

    rig.steps.edit(mend);
    QCOMPARE(rig.session.phase(), Phase::Settling);
    if (!fromHostAfter.isEmpty())
        rig.steps.arrive(fromHostAfter);
    rig.now += rig.session.settleTime();
    rig.session.checkSettled();

    QCOMPARE(rig.steps.taken.count(u"E0"_s), learnStarts);
    for (const QString &step : std::as_const(rig.steps.taken))
        QVERIFY2(!step.startsWith(u"show "_s), qPrintable(step));
    if (captured.isEmpty()) {
        QCOMPARE(rig.session.phase(), Phase::WaitingForKey);
    } else {
        QCOMPARE(rig.session.phase(), Phase::Captured);
        QCOMPARE(rig.session.capturedText(), captured);
        QCOMPARE(rig.steps.box, captured);
    }
}

void TestBatchLearning::refusedAddKeepsTheCode()
{
    Rig rig;
    rig.start(names({u"电源"_s, u"静音"_s}));
    rig.capture("0102");
    rig.steps.libraryTakesRows = false;
    rig.session.add();
    QCOMPARE(rig.session.phase(), Phase::Captured);
    QCOMPARE(rig.session.position(), 0);
    QVERIFY(rig.session.learned().isEmpty());
    rig.steps.libraryTakesRows = true;
    rig.session.add();
    QCOMPARE(rig.session.position(), 1);
    QCOMPARE(rig.session.learned(), names({u"电源"_s}));
}

void TestBatchLearning::lostLinkEndsWithoutE2()
{
    Rig rig;
    rig.start(names({u"电源"_s, u"静音"_s}));
    rig.capture("0102");
    rig.session.noteLinkLost();
    QCOMPARE(rig.session.phase(), Phase::Finished);
    QCOMPARE(rig.session.ending(), BatchLearning::Ending::LinkLost);
    QCOMPARE(rig.steps.taken, QStringList{u"E0"_s});
    QCOMPARE(rig.session.notReached(), names({u"电源"_s, u"静音"_s}));
}

void TestBatchLearning::testSendOnceTheCodeIsTaken()
{
    Rig rig;
    rig.start(names({u"电源"_s, u"静音"_s}), true, 3);
    rig.capture(" 0102 ");
    QVERIFY(!rig.steps.taken.contains(u"IR3 0102"_s)); // not yet agreed
    rig.capture(" 0102 ");
    QCOMPARE(rig.steps.taken.count(u"IR3 0102"_s), 1);
    rig.session.add();

    Rig once;
    once.start(names({u"电源"_s}), false, 8);
    once.capture("0A0B");
    QCOMPARE(once.steps.taken, (QStringList{u"E0"_s, u"IR8 0A0B"_s}));
}

QTEST_GUILESS_MAIN(TestBatchLearning)
#include "tst_batch_learning.moc"

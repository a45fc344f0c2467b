/*
 * Checks ComparisonFollower, which compares one row of a library model with the receive box's
 * text. A three-column table model holds the rows, and the box's text is a QString that the
 * follower reads through a callback and learns of through noteReceiveBoxChanged. init builds a
 * fresh model and follower before each test, and cleanup destroys the follower before the model it
 * was built on. The tests cover when a waiting comparison falls due, that changes in one
 * event-loop turn are merged, that nothing is compared while hidden, and how the followed row is
 * tracked through edits, removals and resets.
 */
#include "library/comparison_follower.h"

#include <QAbstractTableModel>
#include <QSignalSpy>
#include <QTest>

using lumetra::ComparisonFollower;
using lumetra::IrDifference;

namespace {

// The library's rows as the list's model holds them: key name, IR length, IR data.
class Rows : public QAbstractTableModel
{
public:
    explicit Rows(QList<QStringList> rows)
        : m_rows(std::move(rows))
    {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? m_rows[index.row()][index.column()] : QVariant();
    }

    // Emits dataChanged for just the one cell, so anything watching the model learns which row and
    // column changed.
    void setCell(int row, int column, const QString &text)
    {
        m_rows[row][column] = text;
        emit dataChanged(index(row, column), index(row, column));
    }
    void removeRow(int row)
    {
        // Bracketing the removal with begin and end lets persistent indexes move with their rows,
        // so removing row 0 moves the followed row from 1 to 0 while it stays the same row.
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    void replaceAll(QList<QStringList> rows)
    {
        // A reset invalidates every persistent index, even when a row's contents come back the
        // same.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    QList<QStringList> m_rows;
};

} // namespace

class TestComparisonFollower : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dueAtTheEndOfAFrame_data();
    void dueAtTheEndOfAFrame();
    void followComparesAtOnce();
    void changesInOneTurnMakeOneComparison();
    void nothingComparedWhileHidden();
    void theRowItself_data();
    void theRowItself();

private:
    void changeReceiveBox(const QString &text)
    {
        // The text changes before the follower is told, so a comparison made then or later reads
        // the new text.
        m_receiveBox = text;
        m_follower->noteReceiveBoxChanged();
    }

    // What the follower's callback returns as the receive box's text.
    QString m_receiveBox;
    std::unique_ptr<Rows> m_rows;
    std::unique_ptr<ComparisonFollower> m_follower;
};

void TestComparisonFollower::init()
{
    m_receiveBox = QStringLiteral("0A1B");
    m_rows = std::make_unique<Rows>(
        QList<QStringList>{{"K1", "2", "01"}, {"Power", "4", "0A1B"}, {"K3", "2", "03"}});
    // Column 0 gives the key name and column 2 the IR data, as the rows are ordered.
    m_follower =
        std::make_unique<ComparisonFollower>(*m_rows, 0, 2, [this] { return m_receiveBox; });
}

void TestComparisonFollower::cleanup()
{
    // The follower goes first, before the model it was built on.
    m_follower.reset();
    m_rows.reset();
}

// A frame without a change shows the change at once; while the box keeps changing, the change
// waits a quarter of a second, or two seconds for a box of more than 1 Mi characters.
void TestComparisonFollower::dueAtTheEndOfAFrame_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("waited");
    QTest::addColumn<qsizetype>("textLength");
    QTest::addColumn<bool>("due");

    // At liveTextLength the short wait applies; one character more switches to the long wait, as
    // the last four rows check.
    const qsizetype live = ComparisonFollower::liveTextLength;
    // With no change in the frame, neither the wait nor the length matters.
    QTest::newRow("quiet frame") << false << 16 << qsizetype(8) << true;
    QTest::newRow("quiet frame, a box of megabytes") << false << 16 << 50 * live << true;
    QTest::newRow("still changing") << true << 16 << qsizetype(8) << false;
    // 249 ms against 250 ms is the edge of the short wait.
    QTest::newRow("still changing, a moment short") << true << 249 << live << false;
    QTest::newRow("still changing, waited long enough") << true << 250 << live << true;
    QTest::newRow("a character more: waits longer") << true << 250 << live + 1 << false;
    QTest::newRow("a large box, a moment short") << true << 1999 << live + 1 << false;
    QTest::newRow("a large box, waited long enough") << true << 2000 << live + 1 << true;
}

void TestComparisonFollower::dueAtTheEndOfAFrame()
{
    QFETCH(bool, changed);
    QFETCH(int, waited);
    QFETCH(qsizetype, textLength);
    QFETCH(bool, due);

    // Called as a static function with the three inputs, so no timer or follower is needed.
    QCOMPARE(ComparisonFollower::isDue(changed, waited, textLength), due);
}

void TestComparisonFollower::followComparesAtOnce()
{
    QSignalSpy updated(m_follower.get(), &ComparisonFollower::updated);
    // Following compares at once, before any event-loop turn, and the box's 0A1B equals the Power
    // row's data.
    m_follower->follow(m_rows->index(1, 0));
    QCOMPARE(updated.count(), 1);
    QCOMPARE(m_follower->comparisonsMade(), 1);
    QVERIFY(!m_follower->rowGone());
    QCOMPARE(m_follower->keyName(), QByteArray("Power"));
    QVERIFY(m_follower->comparison().identical());
    QVERIFY(!m_follower->isComparisonScheduled());
}

// A flood's arrivals in one turn of the event loop: one comparison, of the last text.
void TestComparisonFollower::changesInOneTurnMakeOneComparison()
{
    m_follower->follow(m_rows->index(1, 0));
    m_follower->setShown(true);
    // Each change appends the pair 5A, so after 100 changes the box holds 2 + 100 = 102 pairs, the
    // receivedLength checked below.
    for (int i = 0; i < 100; ++i)
        changeReceiveBox(m_receiveBox + QStringLiteral("5A"));
    // All 100 changes only schedule; the one comparison so far is the one from follow.
    QVERIFY(m_follower->isComparisonScheduled());
    QCOMPARE(m_follower->comparisonsMade(), 1);

    // QTRY_VERIFY spins the event loop until the scheduled comparison has run.
    QTRY_VERIFY(!m_follower->isComparisonScheduled());
    QCOMPARE(m_follower->comparisonsMade(), 2);
    QCOMPARE(m_follower->comparison().receivedLength, 102);
    QCOMPARE(classify(m_follower->comparison()), IrDifference::LibraryMuchShorter);
}

// Hidden, a change only marks the comparison stale; shown again, it is made at once.
void TestComparisonFollower::nothingComparedWhileHidden()
{
    m_follower->follow(m_rows->index(1, 0));
    m_follower->setShown(true);
    changeReceiveBox(QStringLiteral("0A1C"));
    QVERIFY(m_follower->isComparisonScheduled());
    // Hidden before the frame ends: what was scheduled is not made either.
    m_follower->setShown(false);
    QVERIFY(!m_follower->isComparisonScheduled());
    changeReceiveBox(QStringLiteral("0A1D"));
    m_rows->setCell(1, 0, QStringLiteral("Mute"));
    QVERIFY(!m_follower->isComparisonScheduled());
    QVERIFY(m_follower->isStale());
    // Delivering posted events shows that no comparison was left queued while hidden.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_follower->comparisonsMade(), 1);

    m_follower->setShown(true);
    QCOMPARE(m_follower->comparisonsMade(), 2);
    QVERIFY(!m_follower->isStale());
    QCOMPARE(m_follower->keyName(), QByteArray("Mute"));
    // The box's 0A1D against the row's 0A1B differs in one place.
    QCOMPARE(m_follower->comparison().differingCount, 1);
    // Shown again with nothing new, nothing is made.
    m_follower->setShown(false);
    m_follower->setShown(true);
    QCOMPARE(m_follower->comparisonsMade(), 2);
}

// The row compared is the same row whatever happens to the others; its own changes are
// compared, its removal and a new model say that it is gone.
void TestComparisonFollower::theRowItself_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("compared");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QByteArray>("keyName");

    QTest::newRow("its data") << "data" << true << false << QByteArray("Power");
    QTest::newRow("its name") << "name" << true << false << QByteArray("Renamed");
    QTest::newRow("another row's data") << "other data" << false << false << QByteArray("Power");
    // Row 0 going moves the followed row's index from 1 to 0, yet it is the same row, so nothing
    // is compared.
    QTest::newRow("the row above removed")
        << "remove above" << false << false << QByteArray("Power");
    QTest::newRow("the row below removed")
        << "remove below" << false << false << QByteArray("Power");
    QTest::newRow("the row removed") << "remove" << true << true << QByteArray();
    QTest::newRow("all rows replaced") << "reset" << true << true << QByteArray();
}

void TestComparisonFollower::theRowItself()
{
    QFETCH(QString, change);
    QFETCH(bool, compared);
    QFETCH(bool, gone);
    QFETCH(QByteArray, keyName);

    m_follower->follow(m_rows->index(1, 0));
    m_follower->setShown(true);
    if (change == QLatin1String("data"))
        m_rows->setCell(1, 2, QStringLiteral("0A1C"));
    else if (change == QLatin1String("name"))
        m_rows->setCell(1, 0, QStringLiteral("Renamed"));
    else if (change == QLatin1String("other data"))
        m_rows->setCell(2, 2, QStringLiteral("0A1C"));
    else if (change == QLatin1String("remove above"))
        m_rows->removeRow(0);
    else if (change == QLatin1String("remove below"))
        m_rows->removeRow(2);
    else if (change == QLatin1String("remove"))
        m_rows->removeRow(1);
    else
        m_rows->replaceAll({{"Power", "4", "0A1B"}});

    QCOMPARE(m_follower->isComparisonScheduled(), compared);
    QTRY_VERIFY(!m_follower->isComparisonScheduled());
    // One comparison comes from follow; a change to the row itself adds the second.
    QCOMPARE(m_follower->comparisonsMade(), compared ? 2 : 1);
    QCOMPARE(m_follower->rowGone(), gone);
    QCOMPARE(m_follower->keyName(), keyName);

    // The box is still followed for a row that is there, and not for one that is gone.
    changeReceiveBox(QStringLiteral("FFFF"));
    QCOMPARE(m_follower->isComparisonScheduled(), !gone);
}

QTEST_GUILESS_MAIN(TestComparisonFollower)
#include "tst_comparison_follower.moc"

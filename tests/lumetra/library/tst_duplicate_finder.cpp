/*
 * Checks findDuplicates on small libraries written as text. rows turns each "name=data" string
 * into an IrCodeEntry of GBK bytes, and lines renders each returned group as one short string, so
 * every table row compares two plain string lists. The rows pin the rules. Codes match regardless
 * of letter case but only at equal length, and rows with no code form no code group. Names match
 * only byte for byte in GBK. Groups come ordered by their first row, with all code groups before
 * the name groups.
 */
#include "library/duplicate_finder.h"

#include "gbk/gbk_text.h"

#include <QTest>

using namespace lumetra;

namespace {

// "name=data" per row; the name may be empty.
QList<IrCodeEntry> rows(const QStringList &written)
{
    QList<IrCodeEntry> entries;
    for (const QString &row : written) {
        // Every table row holds an '=', so the name is what precedes the first one and the data is
        // all that follows it; any later '=' stays in the data.
        const qsizetype equals = row.indexOf(QLatin1Char('='));
        const QByteArray data = gbk::fromUnicode(row.mid(equals + 1));
        // The length field is the decimal count of the data's text bytes, e.g. "0A1B" gives "4".
        entries.append({gbk::fromUnicode(row.left(equals)), QByteArray::number(data.size()), data});
    }
    return entries;
}

// "code: rows" or "name <name>: rows", rows counted from 0.
QStringList lines(const QList<DuplicateGroup> &groups)
{
    QStringList result;
    for (const DuplicateGroup &group : groups) {
        QStringList numbers;
        for (const int row : group.rows)
            numbers.append(QString::number(row));
        // The name is set between angle brackets so that an empty name still shows, as "name <>".
        const QString kind = group.kind == DuplicateGroup::Kind::SameCode
                                 ? QStringLiteral("code")
                                 : QStringLiteral("name <%1>").arg(gbk::toUnicode(group.keyName));
        result.append(kind + QStringLiteral(": ") + numbers.join(QLatin1Char(' ')));
    }
    return result;
}

} // namespace

class TestDuplicateFinder : public QObject
{
    Q_OBJECT

private slots:
    void duplicates_data();
    void duplicates();
};

void TestDuplicateFinder::duplicates_data()
{
    QTest::addColumn<QStringList>("library");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing twice")
        << QStringList{"Power=0A1B", "Mute=0A1C", "Vol+=0A1D"} << QStringList{};
    QTest::newRow("an empty library") << QStringList{} << QStringList{};
    QTest::newRow("one code under two names")
        << QStringList{"Power=0A1B", "Mute=0A1C", "开机=0A1B"} << QStringList{"code: 0 2"};
    QTest::newRow("one name on two codes")
        << QStringList{"Power=0A1B", "Mute=0A1C", "Power=0A1D"} << QStringList{"name <Power>: 0 2"};
    // Two identical rows give a name group but no code group, while adding the same code under a
    // third name in the next row yields a code group listing all three rows.
    QTest::newRow("a row kept twice is a name used twice")
        << QStringList{"Power=0A1B", "Power=0A1B"} << QStringList{"name <Power>: 0 1"};
    QTest::newRow("a row kept twice and the code under a third name")
        << QStringList{"Power=0A1B", "Power=0A1B", "On=0A1B"}
        << QStringList{"code: 0 1 2", "name <Power>: 0 1"};
    QTest::newRow("codes of other letter case are the same code")
        << QStringList{"Power=0a1b", "On=0A1B"} << QStringList{"code: 0 1"};
    QTest::newRow("a code and a longer one are not the same")
        << QStringList{"Power=0A1B", "On=0A1B00"} << QStringList{};
    // Two rows have no code at all, and the third has a code that no other row shares.
    QTest::newRow("rows without a code are no code group")
        << QStringList{"Power=", "On=", "Off=A"} << QStringList{};
    QTest::newRow("names are compared exactly: case")
        << QStringList{"Power=01", "power=02", "POWER=03"} << QStringList{};
    QTest::newRow("names are compared exactly: spaces")
        << QStringList{"Power=01", "Power =02", " Power=03"} << QStringList{};
    // The full-width plus is another GBK character, so row 1 stays out of the group.
    QTest::newRow("names are compared as GBK bytes: full-width plus")
        << QStringList{"音量+=01", "音量＋=02", "音量+=03"} << QStringList{"name <音量+>: 0 2"};
    QTest::newRow("rows without a name share one")
        << QStringList{"=01", "Power=02", "=03"} << QStringList{"name <>: 0 2"};
    // Code 02 is on rows 0 and 2, code 01 on rows 1 and 4, name B on rows 0 and 5, and name A on
    // rows 1 and 3; E=05 shares nothing.
    QTest::newRow("groups by their first rows, codes before names")
        << QStringList{"B=02", "A=01", "C=02", "A=03", "D=01", "B=04", "E=05"}
        << QStringList{"code: 0 2", "code: 1 4", "name <B>: 0 5", "name <A>: 1 3"};
}

void TestDuplicateFinder::duplicates()
{
    QFETCH(QStringList, library);
    QFETCH(QStringList, expected);

    // Builds the entries, finds the groups and renders them, so a mismatch shows as differing
    // readable lines.
    QCOMPARE(lines(findDuplicates(rows(library))), expected);
}

QTEST_APPLESS_MAIN(TestDuplicateFinder)
#include "tst_duplicate_finder.moc"

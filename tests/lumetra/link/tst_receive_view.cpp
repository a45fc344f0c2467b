/*
 * Tests the receive box widget from the outside: appending hex at the end, editing by keys and
 * typed text, caret keys, wrapping that follows the width, clipboard and double click, rows that
 * match measuring each character, layout and painting batched per frame, and memory given back on
 * emptying. The helpers at the top check the view's row table against one built by measuring every
 * character, and also read each position's column back through the input method query. They also
 * show the box at one fixed size and resize it so that a row holds a chosen number of digits. A
 * paint counter watches the viewport. Most tests show the box first and set its width before
 * setting text, so the rows are laid out at a known wrap width.
 */
#include "link/receive_view.h"
#include "support/measured_rows.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QtMath>

#include <vector>

using namespace lumetra;
using lumetra::test::rowStartsMeasuredOneByOne;
using lumetra::test::sampleHex;

namespace {

// Where the view's rows differ from those measured one character at a time, or an empty text. The
// row of every position is read back as the caret's column that an input method is told.
QString differenceFromMeasuring(ReceiveView &view)
{
    // These starts serve both the comparison of the row table and, below, finding the row of each
    // position.
    const std::vector<qsizetype> starts = rowStartsMeasuredOneByOne(view.rows());
    // The caret columns are checked only once the table agrees; the first table difference is
    // returned as it is.
    if (const QString difference = lumetra::test::differenceFromMeasuring(view.rows(), starts);
        !difference.isEmpty())
        return difference;
    // The row only moves forward as the position grows, so the starts are walked once in all.
    size_t row = 0;
    // The bound includes the position after the last character, where a caret at the end stands.
    for (qsizetype position = 0; position <= view.toPlainText().size(); ++position) {
        // A position equal to a row's start belongs to that row, so the end of a wrapped row
        // counts as column 0 of the next; with starts {0, 10}, position 10 is row 1.
        while (row + 1 < starts.size() && starts[row + 1] <= position)
            ++row;
        view.setCursorPosition(position);
        // The query goes through the QWidget interface; ImCursorPosition gives the caret's place
        // within its row.
        const int column =
            static_cast<QWidget &>(view).inputMethodQuery(Qt::ImCursorPosition).toInt();
        // The column must be the distance from the row's start: with starts {0, 10}, position 13
        // must report 3.
        if (column != position - starts[row]) {
            return QStringLiteral("position %1 is in column %2 instead of %3")
                .arg(position)
                .arg(column)
                .arg(position - starts[row]);
        }
    }
    // An empty string means the view agrees at every position.
    return QString();
}

// The box at its size in the main window, shown.
bool shownAtItsSize(ReceiveView &view)
{
    // Every test that shows the box this way starts from the same wrap width.
    view.resize(363, 157);
    view.show();
    // Callers verify this, so a window that is never exposed stops the test before any layout is
    // checked.
    return QTest::qWaitForWindowExposed(&view);
}

// Rows are wrapped at the given number of hex digits' widths, summed as a row sums them.
void setWidthInDigits(ReceiveView &view, qreal digits)
{
    // The helper sums digit widths the way a row sums them, so fractional advances wrap as the
    // rows do.
    const int width =
        lumetra::test::widthOfDigits(digits, QFontMetricsF(view.font()).horizontalAdvance(u'0'));
    // This grows or shrinks the widget by the gap between the wanted and current wrap width,
    // relying on the wrap width following the widget width one to one: width 363, wrap width 340
    // and 84 wanted give 107.
    view.resize(view.width() + width - view.rows().wrapWidth(), view.height());
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false lets every paint go on to the viewport; the filter only counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestReceiveView : public QObject
{
    Q_OBJECT

private slots:
    void appendsJoinAtTheEndWhereverTheCaretIs();
    void editing_data();
    void editing();
    void caretKeys_data();
    void caretKeys();
    void rowsWrapAndFollowTheWidth();
    void clipboardAndDoubleClick();
    void rowsAgreeWithMeasuringEveryCharacter_data();
    void rowsAgreeWithMeasuringEveryCharacter();
    void appendsWithinAFrameAreLaidOutAndPaintedOnce();
    void emptyingGivesTheMemoryBack();
};

// The receive box must read exactly the appended hex: no separators, nothing lost at row
// boundaries, and the caret and the view follow the end.
void TestReceiveView::appendsJoinAtTheEndWhereverTheCaretIs()
{
    ReceiveView view;
    QVERIFY(shownAtItsSize(view));

    QString expected;
    for (int i = 0; i < 200; ++i) {
        // Each chunk is i times 7919 in upper-case hex, padded to six digits: i = 1 gives 1EEF, so
        // "001EEF". Even i = 199 stays within six digits.
        const QString chunk = QString::number(i * 7919, 16).toUpper().rightJustified(6, u'0');
        // Moving the caret and selecting partway through shows that appends land at the end
        // regardless of either.
        if (i == 50)
            view.setCursorPosition(3);
        if (i == 120)
            view.setSelection(10, 40);
        view.appendAtEnd(chunk);
        expected += chunk;
    }
    QCOMPARE(view.toPlainText(), expected);
    QCOMPARE(view.cursorPosition(), expected.size());
    QVERIFY(!view.hasSelection());
    // More than ten rows gives the scroll bar a range, so following the end can be seen.
    QVERIFY(view.rows().rowCount() > 10);
    // The view follows at the next frame.
    QTRY_COMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    // Clearing leaves a single empty row, not zero rows.
    view.clear();
    QCOMPARE(view.toPlainText(), QString());
    QCOMPARE(view.rows().rowCount(), 1);
}

// Each case sets a selection from anchor to cursor, presses an optional key sequence, then types
// its text as a single key event.
void TestReceiveView::editing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    const QKeySequence none;
    QTest::newRow("typing inserts at the caret") << "1234" << 2 << 2 << none << "ab"
                                                 << "12ab34";
    QTest::newRow("typing replaces the selection") << "123456" << 1 << 4 << none << "x"
                                                   << "1x56";
    QTest::newRow("backspace takes the character before the caret")
        << "1234" << 2 << 2 << QKeySequence(Qt::Key_Backspace) << ""
        << "134";
    QTest::newRow("backspace at the start changes nothing")
        << "1234" << 0 << 0 << QKeySequence(Qt::Key_Backspace) << ""
        << "1234";
    QTest::newRow("delete takes the character after the caret")
        << "1234" << 2 << 2 << QKeySequence(Qt::Key_Delete) << ""
        << "124";
    // With the anchor at 5 and the caret at 1, Delete removes "2345" and leaves "16".
    QTest::newRow("delete removes a backwards selection")
        << "123456" << 5 << 1 << QKeySequence(Qt::Key_Delete) << ""
        << "16";
    QTest::newRow("enter inserts a line break")
        << "1234" << 2 << 2 << QKeySequence(Qt::Key_Return) << ""
        << "12\n34";
    QTest::newRow("left then typing") << "1234" << 4 << 4 << QKeySequence(Qt::Key_Left) << "z"
                                      << "123z4";
    QTest::newRow("home goes to the row start")
        << "12\n34" << 5 << 5 << QKeySequence(Qt::Key_Home) << "z"
        << "12\nz34";
    // The caret at 7 is column 2 of "5678", which starts at 5; Up keeps column 2 and lands at
    // position 2.
    QTest::newRow("up keeps the column")
        << "1234\n5678" << 7 << 7 << QKeySequence(Qt::Key_Up) << "z"
        << "12z34\n5678";
    QTest::newRow("Chinese text typed")
        << "12" << 1 << 1 << none << QStringLiteral("中文") << QStringLiteral("1中文2");
    // Only A and B survive; the emoji and the no-break space are left out of the inserted text.
    QTest::newRow("what GBK cannot hold is dropped as typed")
        << "12" << 1 << 1 << none << QStringLiteral("A\U0001F600\u00A0B") << QStringLiteral("1AB2");
    // When nothing typed survives, the selected "23" is not removed.
    QTest::newRow("a key that types only such characters keeps the selection")
        << "1234" << 1 << 3 << none << QStringLiteral("\U0001F600") << QStringLiteral("1234");
}

void TestReceiveView::editing()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, cursor);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    ReceiveView view;
    // This test does not show the box; resizing alone sets the wrap width.
    view.resize(363, 157);
    view.setPlainText(text);
    view.setSelection(anchor, cursor);
    if (!keys.isEmpty())
        QTest::keySequence(&view, keys);
    if (!typed.isEmpty())
        QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, typed, Qt::NoModifier);
    QCOMPARE(view.toPlainText(), expected);
}

void TestReceiveView::caretKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<int>("cursor");   // where the caret goes
    QTest::addColumn<bool>("selects"); // from where it was

    // Three rows; the caret after the first character of the middle one.
    const QString rows = QStringLiteral("0123\n4567\n89AB");
    // Each move has a plain and a Shift form that take the caret to the same place.
    const struct
    {
        const char *name;
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        int cursor;
    } moves[] = {
        {"next character", QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, 7},
        {"previous character", QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         5},
        {"start of the row", QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, 5},
        {"end of the row", QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, 9},
        {"start of the text", QKeySequence::MoveToStartOfDocument,
         QKeySequence::SelectStartOfDocument, 0},
        {"end of the text", QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
         14},
        {"row below, same column", QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, 11},
        {"row above, same column", QKeySequence::MoveToPreviousLine,
         QKeySequence::SelectPreviousLine, 1},
        {"a page down, past the last row", QKeySequence::MoveToNextPage,
         QKeySequence::SelectNextPage, 14},
        {"a page up, past the first row", QKeySequence::MoveToPreviousPage,
         QKeySequence::SelectPreviousPage, 0},
    };
    for (const auto &move : moves) {
        // In "0123\n4567\n89AB" position 6 is after '4'; the row below starts at 10, so the same
        // column is 11.
        QTest::addRow("%s", move.name) << rows << 6 << move.move << move.cursor << false;
        QTest::addRow("%s, selecting", move.name)
            << rows << 6 << move.select << move.cursor << true;
    }
    // The pair occupies positions 1 and 2, so a single step over it moves between 1 and 3.
    const QString pair = QStringLiteral("A😀B");
    QTest::newRow("over a surrogate pair forwards")
        << pair << 1 << QKeySequence::MoveToNextChar << 3 << false;
    QTest::newRow("over a surrogate pair backwards")
        << pair << 3 << QKeySequence::MoveToPreviousChar << 1 << false;
    // At the end the Shift step has nowhere to go, so nothing gets selected.
    QTest::newRow("next character at the end stays")
        << pair << 4 << QKeySequence::SelectNextChar << 4 << false;
}

// Each caret key moves the caret as its name says, and its Shift form selects from where the
// caret was.
void TestReceiveView::caretKeys()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(int, cursor);
    QFETCH(bool, selects);

    ReceiveView view;
    QVERIFY(shownAtItsSize(view));
    view.setPlainText(text);
    view.setCursorPosition(caret);
    QTest::keySequence(&view, QKeySequence(key));
    QCOMPARE(view.cursorPosition(), cursor);
    // The selection spans from the old caret to the new one, whichever way it runs.
    QCOMPARE(view.selectedText(),
             selects ? text.mid(qMin(caret, cursor), qAbs(cursor - caret)) : QString());
    // Caret keys must never change the text.
    QCOMPARE(view.toPlainText(), text);
}

void TestReceiveView::rowsWrapAndFollowTheWidth()
{
    ReceiveView view;
    QVERIFY(shownAtItsSize(view));
    // A thousand digits are far more than one row holds at this width.
    const QString code = QString(1000, u'A');
    view.setPlainText(code);
    const qsizetype narrowRows = view.rows().rowCount();
    QVERIFY(narrowRows > 5);

    view.resize(726, 157);
    QVERIFY(view.rows().rowCount() < narrowRows);
    QCOMPARE(view.toPlainText(), code);

    // The trailing line break gives a third, empty row.
    view.setPlainText(QStringLiteral("12\n34\n"));
    QCOMPARE(view.rows().rowCount(), 3);
    // Setting text turns a CR LF pair into a single line break.
    view.setPlainText(QStringLiteral("12\r\n34"));
    QCOMPARE(view.toPlainText(), QStringLiteral("12\n34"));
}

void TestReceiveView::clipboardAndDoubleClick()
{
    ReceiveView view;
    QVERIFY(shownAtItsSize(view));
    view.setPlainText(QStringLiteral("0A1B 2C3D"));

    // A double click near the top left is inside the first word; the selection stops at the space.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(view.selectedText(), QStringLiteral("0A1B"));
    QTest::keySequence(&view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0A1B"));

    // Pasted text is normalized the same way setting text is.
    QGuiApplication::clipboard()->setText(QStringLiteral("EE\r\nFF"));
    QTest::keySequence(&view, QKeySequence::SelectAll);
    QTest::keySequence(&view, QKeySequence::Paste);
    QCOMPARE(view.toPlainText(), QStringLiteral("EE\nFF"));
}

void TestReceiveView::rowsAgreeWithMeasuringEveryCharacter_data()
{
    // An edit is typed over its range: a line break with Return, an empty text as Delete.
    lumetra::test::addRowCaseColumns();
    // No scale column here: the view measures with its own font.
    lumetra::test::addRowCases([](const char *name) -> QTestData & { return QTest::newRow(name); });
}

// The row table keeps runs of equal rows; whatever the text, width or edits, its rows must be
// those that measuring every character gives, and they must be so right after each change,
// before any frame has been shown.
void TestReceiveView::rowsAgreeWithMeasuringEveryCharacter()
{
    const auto [text, digitsPerRow, editStart, editEnd, editText, appended, newDigitsPerRow] =
        lumetra::test::fetchRowCase();

    ReceiveView view;
    QVERIFY(shownAtItsSize(view));
    // The width is set before the text so that it is laid out at that width from the start.
    setWidthInDigits(view, digitsPerRow);

    view.setPlainText(text);
    QString difference = differenceFromMeasuring(view);
    QVERIFY2(difference.isEmpty(), qPrintable("as set: " + difference));

    if (editStart >= 0) {
        view.setSelection(editStart, editEnd);
        if (editText.isEmpty())
            QTest::keyClick(&view, Qt::Key_Delete);
        else if (editText == QLatin1String("\n"))
            QTest::keyClick(&view, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, editText, Qt::NoModifier);
        // The caret ends after what was typed: selecting 3 to 7 and typing "ab" gives 5, a line
        // break counts 1, and Delete gives 3 + 1 - 1 = 3.
        QCOMPARE(view.cursorPosition(), qMin(editStart, editEnd) + qMax(1, int(editText.size())) -
                                            (editText.isEmpty() ? 1 : 0));
        difference = differenceFromMeasuring(view);
        QVERIFY2(difference.isEmpty(), qPrintable("after the edit: " + difference));
    }

    for (const QString &piece : appended) {
        // Each append is checked at once, before the event loop runs, so the rows must be laid out
        // on demand.
        view.appendAtEnd(piece);
        difference = differenceFromMeasuring(view);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("after appending %1 characters: ").arg(piece.size()) +
                            difference));
    }

    if (newDigitsPerRow > 0) {
        setWidthInDigits(view, newDigitsPerRow);
        difference = differenceFromMeasuring(view);
        QVERIFY2(difference.isEmpty(), qPrintable("after the resize: " + difference));
    }
}

// Appends only append: however many come before the event loop runs again, the rows are laid
// out, the view scrolled and painted once, at the next frame.
void TestReceiveView::appendsWithinAFrameAreLaidOutAndPaintedOnce()
{
    ReceiveView view;
    QVERIFY(shownAtItsSize(view));
    PaintCounter counter;
    // Paints go to the viewport, not the box itself, so the filter watches the viewport.
    view.viewport()->installEventFilter(&counter);
    // Whatever showing the box asked to paint is painted now.
    view.viewport()->repaint();
    counter.paints = 0;

    const qsizetype passes = view.rows().layoutPasses();
    const QString piece = sampleHex(64);
    for (int i = 0; i < 100; ++i)
        view.appendAtEnd(piece);
    // A hundred appends with no event loop in between cause neither a layout pass nor a paint.
    QCOMPARE(view.rows().layoutPasses(), passes);
    QCOMPARE(counter.paints, 0);

    // QTRY_VERIFY spins the event loop until the next frame paints.
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(counter.paints, 1);
    // The hundred appends cost exactly one paint and one layout pass together.
    QCOMPARE(view.rows().layoutPasses(), passes + 1);
    QVERIFY(view.verticalScrollBar()->maximum() > 0);
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    QCOMPARE(view.toPlainText(), piece.repeated(100));
}

// A flood holds little more than its text, and emptying the box gives all of it back, the
// capacity of the text and of the row table included.
void TestReceiveView::emptyingGivesTheMemoryBack()
{
    ReceiveView view;
    view.resize(363, 157);
    // The baseline is the empty view at its size; it is never shown.
    const qsizetype emptyBytes = view.rows().heldBytes();
    const QString piece = sampleHex(2048);
    const auto fill = [&] {
        for (int i = 0; i < 512; ++i)
            view.appendAtEnd(piece);
        // The text is counted in UTF-16 code units: 512 times 2048 characters are 2,097,152 bytes.
        return qsizetype(sizeof(QChar)) * view.toPlainText().size();
    };

    const qsizetype textBytes = fill();
    QVERIFY(view.rows().rowCount() > 1000);
    QVERIFY(view.rows().heldBytes() >= textBytes);
    // The row table may add at most an eighth plus 4096 bytes: for 2,097,152 text bytes, at most
    // 2,363,392 in all.
    QVERIFY2(
        view.rows().heldBytes() <= textBytes + textBytes / 8 + 4096,
        qPrintable(
            QStringLiteral("%1 bytes held for %2").arg(view.rows().heldBytes()).arg(textBytes)));

    view.clear();
    QCOMPARE(view.rows().heldBytes(), emptyBytes);

    fill();
    // Replacing a flood with two characters leaves under 64 bytes above the empty baseline.
    view.setPlainText(QStringLiteral("EE"));
    QVERIFY(view.rows().heldBytes() < emptyBytes + 64);

    fill();
    view.selectAll();
    // Deleting the whole selection must give back as much as clearing does.
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(view.toPlainText(), QString());
    QCOMPARE(view.rows().heldBytes(), emptyBytes);
}

QTEST_MAIN(TestReceiveView)
#include "tst_receive_view.moc"

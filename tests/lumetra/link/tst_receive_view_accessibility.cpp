// The receive box as an accessibility client sees it: everything is read and edited through
// the accessible interface, and the events a client would receive are recorded.

#include "link/receive_view.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

using namespace lumetra;

namespace {

// What a bridge keeps of an event.
struct Heard
{
    // Every field but type and object keeps its default unless record() finds it in the event's
    // subclass; a -1 read back on a selection event is therefore the event's own value, because
    // record() overwrites these fields for that type.
    QAccessible::Event type = QAccessible::InvalidEvent;
    QObject *object = nullptr;
    int position = -1; // where the text changed, or the caret for caret and selection events
    QString inserted;
    QString removed;
    int selectionStart = -1;
    int selectionEnd = -1;
};

// A function-local static, so the plain function installed as the update handler can reach the
// list without any context; init() and open() clear it so each check sees only the events of its
// own step.
std::vector<Heard> &heard()
{
    static std::vector<Heard> events;
    return events;
}

// Installed in place of the default update handler, so every accessibility event of the process
// passes through here; it copies into a Heard the payload of the event subclass that matches the
// event type.
void record(QAccessibleEvent *event)
{
    Heard h;
    h.type = event->type();
    h.object = event->object();
    // The static_casts below rely on events of these types being created as the matching subclass;
    // any other type is kept with only its type and object.
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        h.position = e->changePosition();
        h.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        h.position = e->changePosition();
        h.removed = e->textRemoved();
        break;
    }
    // An update carries both halves of a replacement: the text that went and the text that came,
    // at one position.
    case QAccessible::TextUpdated: {
        const auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        h.position = e->changePosition();
        h.inserted = e->textInserted();
        h.removed = e->textRemoved();
        break;
    }
    case QAccessible::TextSelectionChanged: {
        const auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
        h.position = e->cursorPosition();
        h.selectionStart = e->selectionStart();
        h.selectionEnd = e->selectionEnd();
        break;
    }
    // A caret event has only a position, so position holds the caret here and the selection fields
    // stay -1.
    case QAccessible::TextCaretMoved:
        h.position = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
        break;
    default:
        break;
    }
    heard().push_back(h);
}

// Returns copies in the order they arrived, so later calls to heard().clear() do not change what a
// test already holds.
std::vector<Heard> heardFrom(QObject *object, QAccessible::Event type)
{
    std::vector<Heard> found;
    for (const Heard &h : heard()) {
        if (h.object == object && h.type == type)
            found.push_back(h);
    }
    return found;
}

// Picks which of the three text-interface queries ask() makes for one boundary and offset.
enum Side { At, Before, After };

struct Found
{
    QString text;
    // Starts at -2 rather than -1 because the interface reports "nothing there" as -1, so a query
    // that never wrote the bounds cannot pass for a correct empty answer.
    int start = -2;
    int end = -2;
};

// Gathers the text and its bounds from one query, so data-driven rows can name the query as a Side
// value and compare all three results.
Found ask(QAccessibleTextInterface *text, Side side, int offset,
          QAccessible::TextBoundaryType boundary)
{
    Found found;
    switch (side) {
    case At:
        found.text = text->textAtOffset(offset, boundary, &found.start, &found.end);
        break;
    case Before:
        found.text = text->textBeforeOffset(offset, boundary, &found.start, &found.end);
        break;
    case After:
        found.text = text->textAfterOffset(offset, boundary, &found.start, &found.end);
        break;
    }
    return found;
}

} // namespace

// Each test slot builds its own Box, so no widget, caret or selection carries over from one test
// to the next.
class TestReceiveViewAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void roleStatesAndName();
    void textCaretAndSelection();
    void boundaries_data();
    void boundaries();
    void linesAreTheWrappedRows();
    void characterRectsAndPointsAgree();
    void editing_data();
    void editing();
    void appendAnnouncesOnlyTheAppendedText();
    void emptyingAnnouncesTheOldText();
    void caretAndSelectionMovesAreAnnounced();

private:
    // A shown box at the receive box's size, and its interfaces.
    struct Box
    {
        // The interfaces are looked up from this widget only after it is shown; Box holds them as
        // plain pointers and never deletes them.
        ReceiveView view;
        QAccessibleInterface *iface = nullptr;
        QAccessibleTextInterface *text = nullptr;
        QAccessibleEditableTextInterface *editable = nullptr;
    };
    // Returns false instead of verifying, so the caller's QVERIFY reports the failure in the
    // calling test.
    static bool open(Box &box, const QString &content, QSize size = QSize(363, 157));
};

// The offscreen platform has no bridge, so the test plays one: it listens to every event and
// switches the platform's accessibility on, as a screen reader starting up would.
void TestReceiveViewAccessibility::initTestCase()
{
    // The handler is installed before activation so that events sent from the moment accessibility
    // turns on are recorded too.
    QAccessible::installUpdateHandler(record);
    QPlatformAccessibility *platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    // A platform integration may have no accessibility object; this QVERIFY stops the whole test
    // case in that case.
    QVERIFY(platform);
    platform->setActive(true);
    // Widgets send accessibility events only while QAccessible::isActive() holds, so every check
    // on recorded events depends on this.
    QVERIFY(QAccessible::isActive());
}

void TestReceiveViewAccessibility::init()
{
    // Runs before every test function, so events left over from earlier tests never count.
    heard().clear();
}

// The order matters: the width is set before the text, so rows wrap at the final size; waiting for
// exposure gives real screen geometry for character rectangles; and the event list is emptied
// last, so setting the text and showing the box are not heard.
bool TestReceiveViewAccessibility::open(Box &box, const QString &content, QSize size)
{
    box.view.resize(size);
    box.view.setPlainText(content);
    box.view.show();
    if (!QTest::qWaitForWindowExposed(&box.view))
        return false;
    box.iface = QAccessible::queryAccessibleInterface(&box.view);
    if (!box.iface)
        return false;
    box.text = box.iface->textInterface();
    box.editable = box.iface->editableTextInterface();
    heard().clear();
    return box.text && box.editable;
}

void TestReceiveViewAccessibility::roleStatesAndName()
{
    Box box;
    // The name is set before open() so it is in place when the interface is first queried.
    box.view.setAccessibleName(QStringLiteral("接收框"));
    QVERIFY(open(box, QString()));

    QCOMPARE(box.iface->role(), QAccessible::EditableText);
    QCOMPARE(box.iface->text(QAccessible::Name), QStringLiteral("接收框"));
    QAccessible::State state = box.iface->state();
    QVERIFY(state.editable);
    QVERIFY(state.multiLine);
    QVERIFY(state.focusable);
    QVERIFY(!state.readOnly);
    QVERIFY(!state.invisible);

    // Focus arrives through the window system after activation, so QTRY_VERIFY polls instead of
    // checking once.
    box.view.activateWindow();
    box.view.setFocus();
    QTRY_VERIFY(box.view.hasFocus());
    QVERIFY(box.iface->state().focused);
}

void TestReceiveViewAccessibility::textCaretAndSelection()
{
    Box box;
    QVERIFY(open(box, QStringLiteral("0A1B2C3D")));
    QAccessibleTextInterface *text = box.text;

    QCOMPARE(text->characterCount(), 8);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("0A1B2C3D"));
    // The end offset is exclusive: offsets 2 to 5 of "0A1B2C3D" are "1B2C"; an end of -1 on the
    // next line means the end of the text.
    QCOMPARE(text->text(2, 6), QStringLiteral("1B2C"));
    QCOMPARE(text->text(6, -1), QStringLiteral("3D"));
    QCOMPARE(box.iface->text(QAccessible::Value), QStringLiteral("0A1B2C3D"));

    QCOMPARE(text->cursorPosition(), 0);
    text->setCursorPosition(5);
    QCOMPARE(text->cursorPosition(), 5);
    // -2 asks about the caret.
    Found atCaret = ask(text, At, -2, QAccessible::CharBoundary);
    // With the caret at 5, the characters are 0 '0', 1 'A', 2 '1', 3 'B', 4 '2', 5 'C', so the
    // character at the caret is "C".
    QCOMPARE(atCaret.text, QStringLiteral("C"));
    QCOMPARE(atCaret.start, 5);

    QCOMPARE(text->selectionCount(), 0);
    // The ends are given swapped as 6 and 2: the selection is reported in order as 2 to 6, and the
    // caret goes to the second end, 2.
    text->setSelection(0, 6, 2);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 2);
    QCOMPARE(end, 6);
    QCOMPARE(text->cursorPosition(), 2);
    QCOMPARE(text->text(start, end), QStringLiteral("1B2C"));

    // The box has a single selection: adding one replaces it.
    text->addSelection(0, 1);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 1);

    // Removing the selection leaves the caret at the end of the one removed (0 to 1), and
    // selection() then reports 0 and 0.
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 0);
    QCOMPARE(text->cursorPosition(), 1);

    // The text carries a single format, so the attribute run around offset 3 spans all eight
    // characters.
    QString attributes = text->attributes(3, &start, &end);
    QVERIFY(attributes.contains(QStringLiteral("font-family:")));
    QCOMPARE(start, 0);
    QCOMPARE(end, 8);
}

void TestReceiveViewAccessibility::boundaries_data()
{
    // Boundary and side are stored as int columns and cast back in boundaries(), so the enums need
    // no metatype registration.
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    const int character = QAccessible::CharBoundary;
    const int word = QAccessible::WordBoundary;
    const int sentence = QAccessible::SentenceBoundary;
    const int paragraph = QAccessible::ParagraphBoundary;
    const int whole = QAccessible::NoBoundary;
    // Offsets: 0 '1', 1 '2', 2 'A', 3 'B', 4 and 5 are spaces, 6 '3', 7 '4', 8 'C', 9 'D'; the
    // length is 10.
    const QString codes = QStringLiteral("12AB  34CD");

    QTest::newRow("character at an offset") << codes << character << int(At) << 3 << "B" << 3 << 4;
    // Offset 10 is the end of the text, where there is no character, so both bounds come back as
    // -1.
    QTest::newRow("no character at the end")
        << codes << character << int(At) << 10 << "" << -1 << -1;
    QTest::newRow("character before the end")
        << codes << character << int(Before) << 10 << "D" << 9 << 10;
    QTest::newRow("character after an offset")
        << codes << character << int(After) << 3 << " " << 4 << 5;
    // Offsets count UTF-16 units: the emoji takes units 1 and 2, so it is one character from 1 to
    // 3.
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral("A😀B") << character << int(At) << 1 << QStringLiteral("😀") << 1 << 3;
    QTest::newRow("word holding the offset") << codes << word << int(At) << 1 << "12AB" << 0 << 4;
    // The run of two spaces is a unit of its own, 4 to 6, between the words 0 to 4 and 6 to 10.
    QTest::newRow("spaces between words") << codes << word << int(At) << 5 << "  " << 4 << 6;
    QTest::newRow("word after a word is the gap")
        << codes << word << int(After) << 1 << "  " << 4 << 6;
    QTest::newRow("word before a word") << codes << word << int(Before) << 7 << "  " << 4 << 6;
    // Offset -1 stands for the end of the text, so the word asked for is the last one, 6 to 10.
    QTest::newRow("at the end the last word is meant")
        << codes << word << int(At) << -1 << "34CD" << 6 << 10;
    QTest::newRow("nothing after the last word")
        << codes << word << int(After) << 8 << "" << -1 << -1;
    const QString longCode = QStringLiteral("0A1B2C3D").repeated(1000);
    // 1000 copies of eight characters make 8000 letters and digits with no break inside, so offset
    // 4321 lies in one word, 0 to 8000.
    QTest::newRow("a received code is one word however long")
        << longCode + QStringLiteral(" EE") << word << int(At) << 4321 << longCode << 0 << 8000;
    QTest::newRow("word after a long code")
        << longCode + QStringLiteral(" EE") << word << int(After) << 7999 << " " << 8000 << 8001;
    // A sentence keeps its trailing space: "AB CD. " runs from 0 to 7 and the next begins at 7.
    QTest::newRow("sentence holding the offset")
        << QStringLiteral("AB CD. EF.") << sentence << int(At) << 1 << "AB CD. " << 0 << 7;
    QTest::newRow("sentence after")
        << QStringLiteral("AB CD. EF.") << sentence << int(After) << 1 << "EF." << 7 << 10;
    QTest::newRow("paragraph keeps its line break")
        << QStringLiteral("12\n34\n") << paragraph << int(At) << 1 << "12\n"
        << 0 << 3;
    QTest::newRow("paragraph before")
        << QStringLiteral("12\n34\n") << paragraph << int(Before) << 4 << "12\n"
        << 0 << 3;
    // After the final line break of "12\n34\n" (length 6) an empty paragraph stands at 6 to 6.
    QTest::newRow("empty paragraph after a final line break")
        << QStringLiteral("12\n34\n") << paragraph << int(After) << 4 << "" << 6 << 6;
    QTest::newRow("no paragraph before the first")
        << QStringLiteral("12\n34\n") << paragraph << int(Before) << 1 << "" << -1 << -1;
    QTest::newRow("no boundary is the whole text")
        << codes << whole << int(At) << 2 << codes << 0 << 10;
    QTest::newRow("nothing before the whole text")
        << codes << whole << int(Before) << 2 << "" << -1 << -1;
    // Offset 11 is past the length of 10, so nothing is found rather than the last word.
    QTest::newRow("offset past the end") << codes << word << int(At) << 11 << "" << -1 << -1;
}

void TestReceiveViewAccessibility::boundaries()
{
    QFETCH(QString, content);
    QFETCH(int, boundary);
    QFETCH(int, side);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    QFETCH(int, start);
    QFETCH(int, end);

    Box box;
    QVERIFY(open(box, content));
    const Found found = ask(box.text, Side(side), offset, QAccessible::TextBoundaryType(boundary));
    QCOMPARE(found.text, expected);
    QCOMPARE(found.start, start);
    QCOMPARE(found.end, end);
}

// Lines are the rows the box draws: they follow its width, tile the text and stand one row
// height apart on the screen.
void TestReceiveViewAccessibility::linesAreTheWrappedRows()
{
    Box box;
    const QString content = QStringLiteral("0A1B2C3D4E5F").repeated(20) + QStringLiteral("\nEE\n");
    QVERIFY(open(box, content, QSize(120, 157)));
    // rows() gives the rows the box itself laid out, so the accessible lines are compared against
    // the widget's own wrapping.
    const qsizetype rows = box.view.rows().rowCount();
    QVERIFY2(rows > 10, "the narrow box should wrap the code into many rows");

    // The loop steps with After from each line's start, so it checks both that line n matches row
    // n and that After moves exactly one row on.
    int offset = 0;
    Found line = ask(box.text, At, offset, QAccessible::LineBoundary);
    const int firstTop = box.text->characterRect(0).top();
    for (qsizetype row = 0; row < rows; ++row) {
        // A row ends where the next one starts; the last row ends at the text's length.
        const int rowEnd =
            row + 1 < rows ? int(box.view.rows().rowStart(row + 1)) : int(content.size());
        QCOMPARE(line.start, int(box.view.rows().rowStart(row)));
        QCOMPARE(line.end, rowEnd);
        QCOMPARE(line.text, content.mid(line.start, line.end - line.start));
        // The empty row after the final line break starts at the text's length and has no
        // character to measure.
        if (line.start < content.size()) {
            const QRect first = box.text->characterRect(line.start);
            // Row tops are expected one row height apart: with a height of 15, row 3 starts 45
            // pixels below row 0.
            QCOMPARE(first.top(), firstTop + int(row) * first.height());
            QCOMPARE(box.text->characterRect(line.end - 1).top(), first.top());
        }
        // Any offset inside the row names the same line.
        if (line.end > line.start + 1) {
            const Found inside =
                ask(box.text, At, (line.start + line.end) / 2, QAccessible::LineBoundary);
            QCOMPARE(inside.start, line.start);
        }
        offset = line.start;
        line = ask(box.text, After, offset, QAccessible::LineBoundary);
    }
    QCOMPARE(line.start, -1); // no line after the last row

    // The text ends with a line break, so the last line is the empty row after it, and the
    // line before it is the row that holds "EE\n".
    const Found last = ask(box.text, At, -1, QAccessible::LineBoundary);
    QCOMPARE(last.start, int(content.size()));
    QCOMPARE(last.end, int(content.size()));
    const Found before = ask(box.text, Before, -1, QAccessible::LineBoundary);
    QCOMPARE(before.text, QStringLiteral("EE\n"));
}

void TestReceiveViewAccessibility::characterRectsAndPointsAgree()
{
    Box box;
    // 30 copies of twelve characters, a line break and two characters give 363 characters, more
    // than a 200 by 100 box shows at once.
    const QString content = QStringLiteral("0A1B2C3D4E5F").repeated(30) + QStringLiteral("\n中文");
    QVERIFY(open(box, content, QSize(200, 100)));
    QAccessibleTextInterface *text = box.text;
    // Character rectangles and points are in screen coordinates, so the viewport is mapped to
    // global coordinates before it is compared with them.
    const QRect viewport(box.view.viewport()->mapToGlobal(QPoint(0, 0)),
                         box.view.viewport()->size());

    // Once scrolled to the end, the characters shown are those of the last rows.
    text->scrollToSubstring(int(content.size()) - 1, int(content.size()));
    QVERIFY(viewport.contains(text->characterRect(int(content.size()) - 1)));
    QVERIFY(!viewport.intersects(text->characterRect(0)));

    int checked = 0;
    // Every character has a nonzero rectangle, even off screen, but only those whose centre lies
    // in the viewport are turned back into an offset.
    for (int offset = 0; offset < content.size(); ++offset) {
        const QRect rect = text->characterRect(offset);
        QVERIFY(rect.width() > 0 && rect.height() > 0);
        if (!viewport.contains(rect.center()))
            continue;
        QCOMPARE(text->offsetAtPoint(rect.center()), offset);
        ++checked;
    }
    // More than 20 round trips are required, so the loop cannot pass while checking almost
    // nothing.
    QVERIFY(checked > 20);
    // The offset equal to the length has no character, so its rectangle is the empty QRect.
    QCOMPARE(text->characterRect(int(content.size())), QRect());

    // Right of the short last row no character is drawn.
    const QRect lastCharacter = text->characterRect(int(content.size()) - 1);
    // Two pixels from the viewport's right edge on the height of the last row, past the two
    // characters of that short row, no offset is found.
    QCOMPARE(text->offsetAtPoint(QPoint(viewport.right() - 2, lastCharacter.center().y())), -1);

    text->scrollToSubstring(0, 1);
    QVERIFY(viewport.contains(text->characterRect(0)));
    QCOMPARE(text->offsetAtPoint(text->characterRect(1).center()), 1);
}

void TestReceiveViewAccessibility::editing_data()
{
    // start and end are used as each operation needs them: insert reads only start, and the value
    // row leaves both at 0, which is also where its event is expected.
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("inserted");

    QTest::newRow("insert in the middle") << "1234"
                                          << "insert" << 2 << 2 << "ab"
                                          << "12ab34" << 4 << ""
                                          << "ab";
    QTest::newRow("insert at the end") << "1234"
                                       << "insert" << 4 << 4 << "EE"
                                       << "1234EE" << 6 << ""
                                       << "EE";
    QTest::newRow("insert into an empty box") << ""
                                              << "insert" << 0 << 0 << "0A"
                                              << "0A" << 2 << ""
                                              << "0A";
    // The CR is dropped, so three characters go in and the caret ends at 1 + 3 = 4.
    QTest::newRow("inserted CR LF becomes a line break") << "12"
                                                         << "insert" << 1 << 1 << "a\r\nb"
                                                         << "1a\nb2" << 4 << ""
                                                         << "a\nb";
    QTest::newRow("insert of Chinese text")
        << "12"
        << "insert" << 1 << 1 << QStringLiteral("中文") << QStringLiteral("1中文2") << 3 << ""
        << QStringLiteral("中文");
    QTest::newRow("delete a range") << "123456"
                                    << "delete" << 1 << 4 << ""
                                    << "156" << 1 << "234"
                                    << "";
    // Ends given as 4 and 1 delete the same "234" as 1 and 4; the event position is the smaller
    // end.
    QTest::newRow("delete with the ends swapped") << "123456"
                                                  << "delete" << 4 << 1 << ""
                                                  << "156" << 1 << "234"
                                                  << "";
    QTest::newRow("delete to the end") << "123456"
                                       << "delete" << 3 << 6 << ""
                                       << "123" << 3 << "456"
                                       << "";
    // Offsets 1 to 3 of "123456" hold "23"; after "xyz" goes in, the caret ends at 1 + 3 = 4.
    QTest::newRow("replace a range") << "123456"
                                     << "replace" << 1 << 3 << "xyz"
                                     << "1xyz456" << 4 << "23"
                                     << "xyz";
    // Setting the Value replaces all six characters, so one update is heard at 0 with the whole
    // old text removed.
    QTest::newRow("replace the whole value") << "123456"
                                             << "value" << 0 << 0 << "EE"
                                             << "EE" << 2 << "123456"
                                             << "EE";
}

// Edits through the interface go the way of typing: the text changes, the caret ends after
// the new text, textChanged is emitted and clients hear of the change.
void TestReceiveViewAccessibility::editing()
{
    QFETCH(QString, content);
    QFETCH(QString, operation);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    QFETCH(QString, removed);
    QFETCH(QString, inserted);

    Box box;
    QVERIFY(open(box, content));
    // The spy is made after open(), so setting the initial text is not counted.
    QSignalSpy changed(&box.view, &ReceiveView::textChanged);
    // Any operation name other than the three listed sets the whole Value.
    if (operation == QLatin1String("insert"))
        box.editable->insertText(start, input);
    else if (operation == QLatin1String("delete"))
        box.editable->deleteText(start, end);
    else if (operation == QLatin1String("replace"))
        box.editable->replaceText(start, end, input);
    else
        box.iface->setText(QAccessible::Value, input);

    QCOMPARE(box.view.toPlainText(), expected);
    QCOMPARE(box.text->text(0, box.text->characterCount()), expected);
    QCOMPARE(box.text->cursorPosition(), caret);
    QCOMPARE(changed.count(), 1);

    // The kind of event follows the row: nothing removed means an insert, nothing inserted means a
    // removal, and both mean an update, as in "replace a range" with "23" out and "xyz" in.
    const QAccessible::Event type = removed.isEmpty()    ? QAccessible::TextInserted
                                    : inserted.isEmpty() ? QAccessible::TextRemoved
                                                         : QAccessible::TextUpdated;
    const std::vector<Heard> events = heardFrom(&box.view, type);
    QCOMPARE(events.size(), size_t(1));
    // The event is placed at the smaller end, so a delete given as 4 and 1 is still reported at 1.
    QCOMPARE(events[0].position, std::min(start, end));
    QCOMPARE(events[0].removed, removed);
    QCOMPARE(events[0].inserted, inserted);
}

void TestReceiveViewAccessibility::appendAnnouncesOnlyTheAppendedText()
{
    Box box;
    QVERIFY(open(box, QStringLiteral("0A1B")));
    // The selection "A1" with the caret at 3 is there to show that appending drops it; the list is
    // then emptied so only the appends are heard.
    box.text->setSelection(0, 1, 3);
    heard().clear();

    box.view.appendAtEnd(QStringLiteral("2C3D"));
    box.view.appendAtEnd(QStringLiteral("4E"));

    const std::vector<Heard> inserts = heardFrom(&box.view, QAccessible::TextInserted);
    QCOMPARE(inserts.size(), size_t(2));
    // The first append lands at the old length of 4 and the second at 4 + 4 = 8.
    QCOMPARE(inserts[0].position, 4);
    QCOMPARE(inserts[0].inserted, QStringLiteral("2C3D"));
    QCOMPARE(inserts[1].position, 8);
    QCOMPARE(inserts[1].inserted, QStringLiteral("4E"));
    // An append is heard only as an insert of the new text, never as a removal or a replacement of
    // the whole.
    QVERIFY(heardFrom(&box.view, QAccessible::TextRemoved).empty());
    QVERIFY(heardFrom(&box.view, QAccessible::TextUpdated).empty());

    // The append dropped the selection and took the caret to the end.
    const std::vector<Heard> selections = heardFrom(&box.view, QAccessible::TextSelectionChanged);
    // Only the first append had a selection to drop, so there is one selection event, and it
    // reports no selection start.
    QCOMPARE(selections.size(), size_t(1));
    QCOMPARE(selections[0].selectionStart, -1);
    const std::vector<Heard> carets = heardFrom(&box.view, QAccessible::TextCaretMoved);
    // One caret move per append; the last lands at 4 + 4 + 2 = 10.
    QCOMPARE(carets.size(), size_t(2));
    QCOMPARE(carets.back().position, 10);
    QCOMPARE(box.text->characterCount(), 10);
}

void TestReceiveViewAccessibility::emptyingAnnouncesTheOldText()
{
    Box box;
    QVERIFY(open(box, QStringLiteral("0A1B2C")));
    // The caret is put at the end, 6, so clearing must move it to 0.
    box.text->setCursorPosition(6);
    heard().clear();

    box.view.clear();
    std::vector<Heard> removals = heardFrom(&box.view, QAccessible::TextRemoved);
    QCOMPARE(removals.size(), size_t(1));
    QCOMPARE(removals[0].position, 0);
    QCOMPARE(removals[0].removed, QStringLiteral("0A1B2C"));
    std::vector<Heard> carets = heardFrom(&box.view, QAccessible::TextCaretMoved);
    QCOMPARE(carets.size(), size_t(1));
    QCOMPARE(carets[0].position, 0);
    QCOMPARE(box.text->characterCount(), 0);

    // Clearing an empty box says nothing; filling it and then replacing its text says what
    // went and what came.
    heard().clear();
    box.view.clear();
    // Here the whole list is checked, not one event type, so clearing an empty box sends no event
    // of any kind.
    QVERIFY(heard().empty());
    box.view.setPlainText(QStringLiteral("EE"));
    box.view.setPlainText(QStringLiteral("FF"));
    const std::vector<Heard> inserts = heardFrom(&box.view, QAccessible::TextInserted);
    // Filling the empty box is an insert; replacing "EE" with "FF" is not a second insert but the
    // single update checked next.
    QCOMPARE(inserts.size(), size_t(1));
    QCOMPARE(inserts[0].inserted, QStringLiteral("EE"));
    const std::vector<Heard> updates = heardFrom(&box.view, QAccessible::TextUpdated);
    QCOMPARE(updates.size(), size_t(1));
    QCOMPARE(updates[0].removed, QStringLiteral("EE"));
    QCOMPARE(updates[0].inserted, QStringLiteral("FF"));
}

void TestReceiveViewAccessibility::caretAndSelectionMovesAreAnnounced()
{
    Box box;
    QVERIFY(open(box, QStringLiteral("0A1B2C")));
    box.text->setCursorPosition(4);
    // open() emptied the list, so this caret move is the only one heard.
    std::vector<Heard> carets = heardFrom(&box.view, QAccessible::TextCaretMoved);
    QCOMPARE(carets.size(), size_t(1));
    QCOMPARE(carets[0].position, 4);

    heard().clear();
    // The key goes straight to the widget, so no window focus is needed; a plain Left moves the
    // caret from 4 to 3 and changes no selection.
    QTest::keyClick(&box.view, Qt::Key_Left);
    carets = heardFrom(&box.view, QAccessible::TextCaretMoved);
    QCOMPARE(carets.size(), size_t(1));
    QCOMPARE(carets[0].position, 3);
    QVERIFY(heardFrom(&box.view, QAccessible::TextSelectionChanged).empty());

    heard().clear();
    // Shift+Left from 3 selects offset 2 to 3 and reports the caret at 2, the moving end.
    QTest::keyClick(&box.view, Qt::Key_Left, Qt::ShiftModifier);
    const std::vector<Heard> selections = heardFrom(&box.view, QAccessible::TextSelectionChanged);
    QCOMPARE(selections.size(), size_t(1));
    QCOMPARE(selections[0].selectionStart, 2);
    QCOMPARE(selections[0].selectionEnd, 3);
    QCOMPARE(selections[0].position, 2);

    // Typing over the selection is one update: the selected text goes, the typed comes.
    heard().clear();
    // Typing over the selected "1" at offset 2 is heard as one update at 2, not as a removal
    // followed by an insert.
    QTest::keyClicks(&box.view, QStringLiteral("F"));
    const std::vector<Heard> updates = heardFrom(&box.view, QAccessible::TextUpdated);
    QCOMPARE(updates.size(), size_t(1));
    QCOMPARE(updates[0].position, 2);
    QCOMPARE(updates[0].removed, QStringLiteral("1"));
    QCOMPARE(updates[0].inserted, QStringLiteral("F"));
    QCOMPARE(box.text->text(0, -1), QStringLiteral("0AFB2C"));

    heard().clear();
    // The caret stands at 3, after the typed "F", so Backspace removes the character at 2.
    QTest::keyClick(&box.view, Qt::Key_Backspace);
    const std::vector<Heard> removals = heardFrom(&box.view, QAccessible::TextRemoved);
    QCOMPARE(removals.size(), size_t(1));
    QCOMPARE(removals[0].position, 2);
    QCOMPARE(removals[0].removed, QStringLiteral("F"));

    // Nothing moved, nothing said.
    heard().clear();
    // Setting the caret to where it already is sends no caret event.
    box.text->setCursorPosition(box.text->cursorPosition());
    QVERIFY(heardFrom(&box.view, QAccessible::TextCaretMoved).empty());
}

// The box is a widget, so the test needs a full QApplication.
QTEST_MAIN(TestReceiveViewAccessibility)
#include "tst_receive_view_accessibility.moc"

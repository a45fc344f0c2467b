/*
 * Drives a lumetra::Ipv4AddressEdit, four line-edit fields for one IPv4 address, through
 * setAddress, typing key by key, and each route a QLineEdit offers for pasting. setAddress and
 * typing are lenient, clamping to 255 and dropping letters, while a paste is all or nothing: text
 * the strict dotted-address reader accepts fills all four fields, anything else leaves every field
 * as it was. BoxInWindow gives a real active window with a control ahead of the box, so Tab and
 * focus act as in a running window.
 */
#include "window/ipv4_address_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

using lumetra::Ipv4AddressEdit;

namespace {

// The box in a window after another control, entered with Tab as a user does.
struct BoxInWindow
{
    explicit BoxInWindow(const QString &address)
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        edit->setAddress(address);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Reads the fields' texts in order, so rows check what is shown rather than address(), which
    // turns empty fields into 0.
    QStringList fields() const
    {
        QStringList shown;
        for (int i = 0; i < 4; ++i)
            shown << edit->field(i)->text();
        return shown;
    }

    // Declared before the two pointers so it is built first; their initializers pass &window as
    // parent, and the window owns and deletes them.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    Ipv4AddressEdit *edit = new Ipv4AddressEdit(&window);
};

const QString held = QStringLiteral("10.20.30.40");
// What a box started from held keeps after a refused paste; emptyFields plays that part for an
// empty start.
const QStringList heldFields{"10", "20", "30", "40"};
const QStringList emptyFields{"", "", "", ""};

} // namespace

class TestIpv4AddressEdit : public QObject
{
    Q_OBJECT

private slots:
    void showsWhatItCanRead_data();
    void showsWhatItCanRead();
    void typedLikeOneLine_data();
    void typedLikeOneLine();
    void backspaceAtFieldStartGoesBack();
    void typedAndPasted_data();
    void typedAndPasted();
    void everyWayOfPasting_data();
    void everyWayOfPasting();

private:
    static void typeInto(Ipv4AddressEdit &edit, const QString &typed);
};

void TestIpv4AddressEdit::showsWhatItCanRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("address");

    QTest::newRow("dotted address")
        << QStringLiteral("192.168.1.100") << QStringList{"192", "168", "1", "100"}
        << QStringLiteral("192.168.1.100");
    QTest::newRow("empty text") << QString() << QStringList{"", "", "", ""} << QString();
    QTest::newRow("leading zeros and blanks")
        << QStringLiteral(" 010.0.00.7 ") << QStringList{"10", "0", "0", "7"}
        << QStringLiteral("10.0.0.7");
    // address() reads an empty field as 0 once any field has text, and is an empty string only
    // when all four are empty.
    QTest::newRow("three parts") << QStringLiteral("10.1.2") << QStringList{"10", "1", "2", ""}
                                 << QStringLiteral("10.1.2.0");
    // setAddress clamps each part to 255 instead of refusing it, unlike a paste.
    QTest::newRow("number above 255")
        << QStringLiteral("300.1.99999.4") << QStringList{"255", "1", "255", "4"}
        << QStringLiteral("255.1.255.4");
    QTest::newRow("letters") << QStringLiteral("abc") << QStringList{"", "", "", ""} << QString();
    // A part's leading digits are kept and the rest dropped; a part with no leading digit leaves
    // its field empty, and a fifth part is ignored.
    QTest::newRow("digits before letters")
        << QStringLiteral("12ab.x.3.4.5") << QStringList{"12", "", "3", "4"}
        << QStringLiteral("12.0.3.4");
    QTest::newRow("host name") << QStringLiteral("host") << QStringList{"", "", "", ""}
                               << QString();
}

void TestIpv4AddressEdit::showsWhatItCanRead()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QFETCH(QString, address);

    Ipv4AddressEdit edit;
    // An address set first shows that setAddress clears each field it cannot fill, as "three
    // parts" leaves the fourth empty instead of keeping 4.
    edit.setAddress(QStringLiteral("1.2.3.4"));
    edit.setAddress(text);
    QStringList shown;
    for (int i = 0; i < 4; ++i)
        shown << edit.field(i)->text();
    QCOMPARE(shown, fields);
    QCOMPARE(edit.address(), address);
}

void TestIpv4AddressEdit::typedLikeOneLine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");

    QTest::newRow("dots move on") << QStringLiteral("127.0.0.1") << QStringLiteral("127.0.0.1");
    // Three digits fill a field and move on without a dot; "001" reads back as 1 in address().
    QTest::newRow("three digits move on")
        << QStringLiteral("192168001100") << QStringLiteral("192.168.1.100");
    QTest::newRow("too large becomes 255")
        << QStringLiteral("999.1.2.3") << QStringLiteral("255.1.2.3");
    // Letters are refused key by key, so "b2" leaves only 2 in the second field.
    QTest::newRow("letters refused") << QStringLiteral("1a.b2.3.4") << QStringLiteral("1.2.3.4");
}

void TestIpv4AddressEdit::typeInto(Ipv4AddressEdit &edit, const QString &typed)
{
    edit.show();
    QApplication::setActiveWindow(&edit);
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    // One key at a time to whichever field has the focus now, since a dot or a third digit moves
    // the focus to the next field in mid-text.
    for (const QChar c : typed)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

void TestIpv4AddressEdit::typedLikeOneLine()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);

    Ipv4AddressEdit edit;
    typeInto(edit, typed);
    QCOMPARE(edit.address(), address);
}

void TestIpv4AddressEdit::backspaceAtFieldStartGoesBack()
{
    Ipv4AddressEdit edit;
    typeInto(edit, QStringLiteral("10.20"));
    QCOMPARE(QApplication::focusWidget(), edit.field(1));
    // Two presses delete "20"; the third, at the start of the now empty second field, moves to the
    // first field without deleting from it.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget(), edit.field(0));
    QCOMPARE(edit.field(0)->text(), QStringLiteral("10"));
    // The focus lands after "10", so this press takes the 0, leaving 1 with the other fields read
    // as 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(edit.address(), QStringLiteral("1.0.0.0"));
}

void TestIpv4AddressEdit::typedAndPasted_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");

    // Each row is added twice, from an empty box and from one holding held, and unchanged gives
    // the fields either start keeps.
    for (const QString &start : {QString(), held}) {
        const QByteArray from = start.isEmpty() ? "empty box" : "box holding 10.20.30.40";
        const QStringList unchanged = start.isEmpty() ? emptyFields : heldFields;
        const auto row = [&](const char *name, const char *how, const QString &text,
                             const QStringList &fields) {
            QTest::addRow("%s, %s", from.constData(), name) << start << how << text << fields;
        };
        row("typed 192.168.1.20", "typed", "192.168.1.20", {"192", "168", "1", "20"});
        row("typed 127.0.0.1", "typed", "127.0.0.1", {"127", "0", "0", "1"});
        row("typed 255.255.255.255", "typed", "255.255.255.255", {"255", "255", "255", "255"});
        row("typed 300.1.2.3: 255 and on", "typed", "300.1.2.3", {"255", "1", "2", "3"});
        row("typed with a space after a full field", "typed", "192 168 1 20",
            {"192", "168", "1", "20"});
        // A dot in a still-empty field is ignored, so the second dot skips no field and the fourth
        // keeps its start text.
        row("typed with two dots after digits", "typed", "10..2.3", {"10", "2", "3", unchanged[3]});
        row("typed past the last field", "typed", "1.2.3.4.5", {"1", "2", "3", "45"});
        row("typed letters", "typed", "1a2.b3", {"12", "3", unchanged[2], unchanged[3]});
        row("pasted address", "pasted", "127.0.0.1", {"127", "0", "0", "1"});
        row("pasted with spaces and CR LF", "pasted", " 192.168.1.20 \r\n",
            {"192", "168", "1", "20"});
        row("pasted number above 255", "pasted", "192.168.1.256", unchanged);
        // A bare number is refused though it would fit the third field: a paste must be a whole
        // address.
        row("pasted single number", "pasted", "12", unchanged);
        row("pasted with two line breaks", "pasted", "192.168.1.20\n\n", unchanged);
        row("pasted with a port", "pasted", "192.168.1.20:8081", unchanged);
    }
}

// Typed as one line from the first field, entered with Tab; pasted with Ctrl+V into the third.
void TestIpv4AddressEdit::typedAndPasted()
{
    QFETCH(QString, start);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QStringList, fields);

    BoxInWindow box(start);
    QVERIFY(QTest::qWaitForWindowActive(&box.window));
    box.before->setFocus();
    if (how == QLatin1String("typed")) {
        QTest::keyClick(box.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box.edit->field(0));
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    } else {
        QGuiApplication::clipboard()->setText(text);
        // The third field, so a full paste is seen filling the fields before it as well.
        box.edit->field(2)->setFocus();
        QTest::keySequence(box.edit->field(2), QKeySequence::Paste);
    }
    QCOMPARE(box.fields(), fields);
}

void TestIpv4AddressEdit::everyWayOfPasting_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");

    for (const char *way : {"Ctrl+V", "Shift+Insert", "context menu", "drop", "middle button"}) {
        QTest::addRow("%s, an address", way)
            << way << "127.0.0.1" << QStringList{"127", "0", "0", "1"};
        // "55" would fit the fourth field, yet text that is no full address changes nothing.
        QTest::addRow("%s, no address", way) << way << "55" << heldFields;
    }
}

// Each way a text gets into a field takes the same rule, in whichever field.
void TestIpv4AddressEdit::everyWayOfPasting()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QStringList, fields);

    BoxInWindow box(held);
    QVERIFY(QTest::qWaitForWindowActive(&box.window));
    QLineEdit *field = box.edit->field(3);
    field->setFocus();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    if (way == QLatin1String("Ctrl+V")) {
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QLatin1String("Shift+Insert")) {
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == QLatin1String("context menu")) {
        // The field's standard edit menu, opened as from the keyboard; it shows as a popup, so the
        // test waits for it before looking through its actions.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                field->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(field, &event);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *pasteAction = nullptr;
        for (QAction *action : menu->actions()) {
            // Matched on the start of Qt's own translated text, since the shown text may have the
            // shortcut added after it.
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                pasteAction = action;
        }
        QVERIFY(pasteAction);
        pasteAction->trigger();
        menu->close();
    } else if (way == QLatin1String("drop")) {
        // A drop goes to the widget that took the drag's entry.
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        // The field accepts the drop only when it takes the text, so an address is accepted and
        // "55" refused.
        QCOMPARE(drop.isAccepted(), fields != heldFields);
    } else {
        if (!clipboard->supportsSelection())
            QSKIP("this platform has no selection to paste with the middle button");
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(field, Qt::MiddleButton);
    }
    QCOMPARE(box.fields(), fields);
}

QTEST_MAIN(TestIpv4AddressEdit)
#include "tst_ipv4_address_edit.moc"

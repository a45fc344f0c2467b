/*
 * Tests the GBK filter on text entry: a QLineEdit under keepToGbkLine and a GbkPlainTextEdit drop
 * from what is pasted, typed or committed by an input method the characters the rows expect to go
 * (an emoji, a no-break space), and a single line also loses everything from the first line break
 * on, while setTextAsIs shows text set by the program as it is. Each data table gives a starting
 * text and caret, an action, and the text and caret expected after it. Each row builds a fresh
 * box, so only the clipboard carries over, and each paste sets it anew.
 */
#include "desktop/gbk_text_entry.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

using desktop::GbkPlainTextEdit;

class TestGbkTextEntry : public QObject
{
    Q_OBJECT

private slots:
    void singleLinePaste_data();
    void singleLinePaste();
    void singleLineTypingAndInputMethod();
    void textSetByTheProgram_data();
    void textSetByTheProgram();
    void multiLineEntry_data();
    void multiLineEntry();
};

namespace {

// U+1F600 lies outside the Basic Multilingual Plane, so in a QString it takes two UTF-16 units;
// the rows use it as a character the filter drops.
const QString emoji = QStringLiteral("\U0001F600");

// Pastes as a user would, through the clipboard and the platform's Paste key sequence, so the text
// goes through the box's own paste path and not through setText.
void pasteInto(QWidget *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
}

} // namespace

void TestGbkTextEntry::singleLinePaste_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");

    // Everything from the first break on is dropped, not only the break: the section and the line
    // after it never reach the box, leaving two characters with the caret after them.
    QTest::newRow("a planted section stops at the first break")
        << QString() << 0 << QStringLiteral("81\n[启动窗口]\n宽度=1") << QStringLiteral("81") << 2;
    // With the caret at 2 in abcd, only the X before CR LF is inserted, giving abXcd with the
    // caret at 3, just after the X.
    QTest::newRow("CR LF in the middle of a box")
        << QStringLiteral("abcd") << 2 << QStringLiteral("X\r\nY") << QStringLiteral("abXcd") << 3;
    QTest::newRow("a lone CR") << QStringLiteral("ab") << 2 << QStringLiteral("01\r02")
                               << QStringLiteral("ab01") << 4;
    // A break as the first character leaves nothing to insert, so the text and the caret at 1 stay
    // as they were.
    QTest::newRow("a break first keeps nothing of the paste")
        << QStringLiteral("ab") << 1 << QStringLiteral("\nX") << QStringLiteral("ab") << 1;
    // Dropped characters do not end the paste: 01, 02 and 03 are kept around them, six characters
    // with the caret at 6.
    QTest::newRow("no-break space and emoji dropped")
        << QString() << 0 << QStringLiteral("01\u00A002") + emoji + QStringLiteral("03")
        << QStringLiteral("010203") << 6;
    // With the caret at 0 before TV, the three kept characters go in front, so the caret ends at
    // 3.
    QTest::newRow("Chinese and full-width space kept")
        << QStringLiteral("TV") << 0 << QStringLiteral("客厅\u3000")
        << QStringLiteral("客厅\u3000TV") << 3;
    // Dropping the emoji first does not hide the break after it: only A is kept, caret 1.
    QTest::newRow("a break after a dropped character")
        << QString() << 0 << emoji + QStringLiteral("A\nB") << QStringLiteral("A") << 1;
}

void TestGbkTextEntry::singleLinePaste()
{
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);

    QLineEdit box;
    desktop::keepToGbkLine(&box);
    // setText after keepToGbkLine is filtered as well (the last row of textSetByTheProgram); these
    // starting texts hold nothing it drops, so they stay as they are.
    box.setText(before);
    box.setCursorPosition(caret);
    pasteInto(&box, pasted);
    QCOMPARE(box.text(), after);
    QCOMPARE(box.cursorPosition(), caretAfter);
}

void TestGbkTextEntry::singleLineTypingAndInputMethod()
{
    QLineEdit box;
    desktop::keepToGbkLine(&box);
    QTest::keyClicks(&box, QStringLiteral("AB"));
    // Key_unknown with a text delivers a character that has no key code, so the filter has to look
    // at the event's text; here that text is the emoji, which adds nothing.
    QTest::sendKeyEvent(QTest::Press, &box, Qt::Key_unknown, emoji, Qt::NoModifier);
    QInputMethodEvent commit;
    // Of the commit only 中 and 文 go in, so together with AB the box holds four characters with the
    // caret at the end.
    commit.setCommitString(QStringLiteral("中") + emoji + QStringLiteral("文"));
    QApplication::sendEvent(&box, &commit);
    QCOMPARE(box.text(), QStringLiteral("AB中文"));
    QCOMPARE(box.cursorPosition(), 4);
}

void TestGbkTextEntry::textSetByTheProgram_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");

    // The text holds a U+FFFD and is six characters long, so the caret after setTextAsIs stands at
    // 6.
    const QString read = QStringLiteral("4\uFFFD5678");
    QTest::newRow("a U+FFFD from a file is shown") << read << "" << read << 6;
    QTest::newRow("a break from the program is shown")
        << QStringLiteral("80\r\n81") << "" << QStringLiteral("80\r\n81") << 6;
    // The set U+FFFD stays while the typed emoji is dropped, giving seven characters with the
    // caret at 7.
    QTest::newRow("typed at the end: only the typed part is filtered")
        << read << "type 9, emoji" << QStringLiteral("4\uFFFD56789") << 7;
    QTest::newRow("typed at the start")
        << read << "home, type 1" << QStringLiteral("14\uFFFD5678") << 1;
    // The paste stops at its break, so only 9 is added at the end, caret 7.
    QTest::newRow("pasted at the end: kept up to its break")
        << read << "paste 9 break" << QStringLiteral("4\uFFFD56789") << 7;
    QTest::newRow("Backspace takes one character")
        << read << "backspace" << QStringLiteral("4\uFFFD567") << 5;
    // A single Undo takes back only the typed 9 and does not return to abc, the text before
    // setTextAsIs.
    QTest::newRow("undo gives the text as set back") << read << "type 9, undo" << read << 6;
    QTest::newRow("selected whole and typed over")
        << read << "select all, type 8" << QStringLiteral("8") << 1;
    // A plain setText is filtered as a paste: the break and what follows it are dropped, leaving
    // 8081 with the caret at its end.
    QTest::newRow("set without setTextAsIs: filtered as a paste")
        << QStringLiteral("8081\r\n[x]") << "plain setText" << QStringLiteral("8081") << 4;
}

// What the program sets is shown as it is; the filter is for what the user puts in.
void TestGbkTextEntry::textSetByTheProgram()
{
    QFETCH(QString, set);
    QFETCH(QString, edit);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);

    QLineEdit box;
    desktop::keepToGbkLine(&box);
    // abc is set first so that each row replaces a text already there; the undo row then shows
    // that abc does not come back.
    box.setText(QStringLiteral("abc"));
    if (edit == QLatin1String("plain setText"))
        box.setText(set);
    else
        desktop::setTextAsIs(&box, set);
    // A row whose edit matches no branch, such as an empty one, does nothing after setting, so it
    // checks the text and caret as set.
    if (edit == QLatin1String("type 9, emoji")) {
        QTest::keyClicks(&box, QStringLiteral("9"));
        QTest::sendKeyEvent(QTest::Press, &box, Qt::Key_unknown, emoji, Qt::NoModifier);
    } else if (edit == QLatin1String("home, type 1")) {
        QTest::keyClick(&box, Qt::Key_Home);
        QTest::keyClicks(&box, QStringLiteral("1"));
    } else if (edit == QLatin1String("paste 9 break")) {
        pasteInto(&box, QStringLiteral("9\n[x]"));
    } else if (edit == QLatin1String("backspace")) {
        QTest::keyClick(&box, Qt::Key_Backspace);
    } else if (edit == QLatin1String("type 9, undo")) {
        QTest::keyClicks(&box, QStringLiteral("9"));
        QTest::keySequence(&box, QKeySequence::Undo);
    } else if (edit == QLatin1String("select all, type 8")) {
        box.selectAll();
        QTest::keyClicks(&box, QStringLiteral("8"));
    }
    QCOMPARE(box.text(), after);
    QCOMPARE(box.cursorPosition(), caretAfter);
}

void TestGbkTextEntry::multiLineEntry_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString mixed = QStringLiteral("0A") + emoji + QStringLiteral("\n1B\u00A0中");
    // The multi-line box keeps the line break, so the mixed text loses only the emoji and the
    // no-break space, whether pasted or committed.
    QTest::newRow("paste keeps line breaks, drops what GBK cannot hold")
        << "paste" << mixed << QStringLiteral("0A\n1B中");
    QTest::newRow("input method commit") << "commit" << mixed << QStringLiteral("0A\n1B中");
    // A key whose text is only the emoji leaves the box empty; QString compares null and empty as
    // equal, so QString() matches.
    QTest::newRow("a typed emoji") << "key" << emoji << QString();
    QTest::newRow("a typed letter") << "key" << QStringLiteral("a") << QStringLiteral("a");
}

void TestGbkTextEntry::multiLineEntry()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    GbkPlainTextEdit box;
    if (how == QLatin1String("paste")) {
        pasteInto(&box, text);
    } else if (how == QLatin1String("commit")) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(&box, &commit);
    } else {
        // Any other value of how sends one key press carrying the text with Key_unknown, as in
        // singleLineTypingAndInputMethod.
        QTest::sendKeyEvent(QTest::Press, &box, Qt::Key_unknown, text, Qt::NoModifier);
    }
    QCOMPARE(box.toPlainText(), expected);
}

QTEST_MAIN(TestGbkTextEntry)
#include "tst_gbk_text_entry.moc"

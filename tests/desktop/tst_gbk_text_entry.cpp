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
    void textSetByTheProgram();
    void multiLineEntry_data();
    void multiLineEntry();
};

namespace {

const QString emoji = QStringLiteral("\U0001F600");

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

    QTest::newRow("a planted section stops at the first break")
        << QString() << 0 << QStringLiteral("81\n[启动窗口]\n宽度=1") << QStringLiteral("81") << 2;
    QTest::newRow("CR LF in the middle of a box")
        << QStringLiteral("abcd") << 2 << QStringLiteral("X\r\nY") << QStringLiteral("abXcd") << 3;
    QTest::newRow("a lone CR") << QStringLiteral("ab") << 2 << QStringLiteral("01\r02")
                               << QStringLiteral("ab01") << 4;
    QTest::newRow("a break first keeps nothing of the paste")
        << QStringLiteral("ab") << 1 << QStringLiteral("\nX") << QStringLiteral("ab") << 1;
    QTest::newRow("no-break space and emoji dropped")
        << QString() << 0 << QStringLiteral("01\u00A002") + emoji + QStringLiteral("03")
        << QStringLiteral("010203") << 6;
    QTest::newRow("Chinese and full-width space kept")
        << QStringLiteral("TV") << 0 << QStringLiteral("客厅\u3000")
        << QStringLiteral("客厅\u3000TV") << 3;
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
    QTest::sendKeyEvent(QTest::Press, &box, Qt::Key_unknown, emoji, Qt::NoModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中") + emoji + QStringLiteral("文"));
    QApplication::sendEvent(&box, &commit);
    QCOMPARE(box.text(), QStringLiteral("AB中文"));
    QCOMPARE(box.cursorPosition(), 4);
}

// A value read back from a file passes the same rule: the box never holds a break.
void TestGbkTextEntry::textSetByTheProgram()
{
    QLineEdit box;
    desktop::keepToGbkLine(&box);
    box.setText(QStringLiteral("8081\r\n[x]"));
    QCOMPARE(box.text(), QStringLiteral("8081"));
    box.setText(QStringLiteral("abc"));
    QCOMPARE(box.text(), QStringLiteral("abc"));
}

void TestGbkTextEntry::multiLineEntry_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString mixed = QStringLiteral("0A") + emoji + QStringLiteral("\n1B\u00A0中");
    QTest::newRow("paste keeps line breaks, drops what GBK cannot hold")
        << "paste" << mixed << QStringLiteral("0A\n1B中");
    QTest::newRow("input method commit") << "commit" << mixed << QStringLiteral("0A\n1B中");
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
        QTest::sendKeyEvent(QTest::Press, &box, Qt::Key_unknown, text, Qt::NoModifier);
    }
    QCOMPARE(box.toPlainText(), expected);
}

QTEST_MAIN(TestGbkTextEntry)
#include "tst_gbk_text_entry.moc"

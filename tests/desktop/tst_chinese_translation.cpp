/*
 * Checks that installing Qt's Chinese translation into the application turns the texts Qt itself
 * supplies into Chinese: the standard buttons of a message box and the edit menu a text box
 * builds. initTestCase installs the translation once for the whole run, and the other tests only
 * build Qt widgets and read their texts, so they rest on that step.
 */
#include "desktop/chinese_translation.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestChineseTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void messageBoxButtons_data();
    void messageBoxButtons();
    void editMenuOfATextBox();
};

void TestChineseTranslation::initTestCase()
{
    // A failing check in initTestCase makes QtTest skip every other test function, so a missing
    // translation shows once here instead of as English texts in each test.
    QVERIFY2(desktop::installQtChineseTranslation(*qApp),
             "Qt's Chinese translation (qtbase_zh_CN.qm) was not found");
}

void TestChineseTranslation::messageBoxButtons_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("OK") << QMessageBox::Ok << QStringLiteral("确定");
    QTest::newRow("Cancel") << QMessageBox::Cancel << QStringLiteral("取消");
}

void TestChineseTranslation::messageBoxButtons()
{
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QString, text);

    // The box is never shown, and its title and text are not compared; only the texts of the two
    // standard buttons matter.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("操作提示"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(button)->text(), text);
}

void TestChineseTranslation::editMenuOfATextBox()
{
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("01"));
    box.selectAll();
    // The caller owns the menu createStandardContextMenu returns, so unique_ptr deletes it when
    // the test ends.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // Paste is matched by prefix, so any accelerator or shortcut text after the word does not
    // matter; both checks print the whole menu on failure.
    QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                         [](const QString &t) { return t.startsWith(QStringLiteral("粘贴")); }),
             qPrintable(texts.join(u'|')));
    QVERIFY2(std::none_of(texts.cbegin(), texts.cend(),
                          [](const QString &t) { return t.contains(QLatin1String("Paste")); }),
             qPrintable(texts.join(u'|')));
}

QTEST_MAIN(TestChineseTranslation)
#include "tst_chinese_translation.moc"

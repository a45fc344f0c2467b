#pragma once

// F1 in either tool: a short help window of its own, in Chinese, that a screen reader reads as
// one named, read-only text. Each tool keeps its help text in one place and hands it here.

#include <QDialog>
#include <QList>
#include <QStringList>

class QTextBrowser;
class QWidget;

namespace desktop {

// The tools' version, as the build's project version gives it ("1.0").
QString toolsVersion();

// What a tool's help says, drawn the same way in both tools.
struct HelpContent
{
    struct Key
    {
        QString keys; // as Qt writes them portably: Ctrl+Shift+Z, Esc, F12
        QString what;
    };

    QString title;     // the window's title
    QString heading;   // the tool's name; the version is added after it
    QStringList about; // what the tool does, a line each
    QList<Key> keys;   // every key, the key first: a reader hears it before its meaning
    QStringList menus; // the right-click menus and what they hold

    QString toHtml() const;
};

class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    static inline const QString objectNameValue = QStringLiteral("helpWindow");
    static inline const QString textName = QStringLiteral("helpText");

    HelpWindow(const HelpContent &content, QWidget *parent);

    QString text() const;

private:
    QTextBrowser *m_text = nullptr;
};

// Gives window the key F1 (for the window and every control in it), which opens the help window
// beside it, created on the first press.
void installHelpKey(QWidget *window, const HelpContent &content);

} // namespace desktop

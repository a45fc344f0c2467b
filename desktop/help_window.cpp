/*
 * Lays a tool's help content out as HTML and shows it in a read-only text browser with a Close
 * button. Every text is HTML-escaped, and the heading carries the tools' version. installHelpKey
 * gives a window an F1 action that creates the help dialog as a child on the first press and finds
 * it again by object name after that, so each window has at most one help dialog.
 */
#include "desktop/help_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace desktop {

QString toolsVersion()
{
    return QStringLiteral(DESKTOP_TOOLS_VERSION);
}

QString HelpContent::toHtml() const
{
    QString html = QStringLiteral("<h3>%1 %2</h3><p>").arg(heading.toHtmlEscaped(), toolsVersion());
    // Escaping keeps the newlines, so they turn into breaks afterwards. For example, {"a<b","c"}
    // becomes "a&lt;b<br>c".
    html += about.join(QStringLiteral("\n")).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    html += QStringLiteral("</p><h4>按键</h4><table border=\"1\" cellpadding=\"3\">");
    for (const Key &key : keys) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(key.keys.toHtmlEscaped(), key.what.toHtmlEscaped());
    }
    html += QStringLiteral("</table><h4>右键菜单</h4><ul>");
    for (const QString &menu : menus)
        html += QStringLiteral("<li>%1</li>").arg(menu.toHtmlEscaped());
    return html + QStringLiteral("</ul>");
}

HelpWindow::HelpWindow(const HelpContent &content, QWidget *parent)
    : QDialog(parent)
{
    // installHelpKey looks the dialog up by this name to reuse it rather than open a second one.
    setObjectName(objectNameValue);
    setWindowTitle(content.title);
    // Taking the parent's font keeps the help's text size the same as the tool's.
    if (parent)
        setFont(parent->font());
    resize(560, 520);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(textName);
    m_text->setAccessibleName(QStringLiteral("帮助内容"));
    m_text->setOpenLinks(false);
    m_text->setHtml(content.toHtml());

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close =
        buttons->addButton(QStringLiteral("关闭(&C)"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    // The text first: a reader starts reading where the focus is.
    m_text->setFocus();
}

QString HelpWindow::text() const
{
    return m_text->toPlainText();
}

void installHelpKey(QWidget *window, const HelpContent &content)
{
    auto *action = new QAction(QStringLiteral("帮助"), window);
    action->setObjectName(QStringLiteral("helpAction"));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    // With a window shortcut, F1 works whichever control in the window has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    // The content is captured by copy, so the action keeps it after the caller's HelpContent is
    // gone.
    QObject::connect(action, &QAction::triggered, window, [window, content] {
        auto *help = window->findChild<HelpWindow *>(HelpWindow::objectNameValue,
                                                     Qt::FindDirectChildrenOnly);
        if (!help)
            help = new HelpWindow(content, window);
        // show() keeps the dialog modeless; raise and activate bring an existing dialog to the
        // front on a later F1.
        help->show();
        help->raise();
        help->activateWindow();
    });
}

} // namespace desktop

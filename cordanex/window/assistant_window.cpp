#include "window/assistant_window.h"

#include "builder/form_entries.h"
#include "builder/hex_digits.h"
#include "desktop/gbk_text_entry.h"
#include "gbk/gbk_text.h"
#include "window/batch_window.h"
#include "window/explain_dialog.h"
#include "window/help_text.h"
#include "window/olive_look.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>
#include <memory>
#include <utility>

namespace cordanex {

namespace {

constexpr int rs485Position = 8;
constexpr int baud38400Position = 6;
constexpr int vantrelPosition = 0;

// Entries carry their position as code, except in the device-ID list.
void addEntries(QComboBox *list, const QStringList &entries)
{
    for (const QString &entry : entries)
        list->addItem(entry, list->count());
}

QComboBox *createList(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(geometry);
    list->setEditable(false);
    list->setInsertPolicy(QComboBox::NoInsert);
    // Black on white, as a list of this kind is drawn, whatever the olive button face.
    QPalette palette = list->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, Qt::white);
        palette.setColor(group, QPalette::Window, Qt::white); // the open list's background
        palette.setColor(group, QPalette::ButtonText, Qt::black);
    }
    list->setPalette(palette);
    return list;
}

QLabel *createLabel(QWidget *parent, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The line between the form and the output box: the row of hyphens the window was drawn with,
// wider than the window, in a face whose hyphen is half an em wide so that the row reaches the
// right edge. Painted rather than a label's text, so that a screen reader does not read out
// 139 hyphens: to the accessibility bus it is a frame without text.
class SeparatorRule : public QFrame
{
public:
    explicit SeparatorRule(QWidget *parent)
        : QFrame(parent)
    {
        QFont rowFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        rowFont.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), rowFont.family()});
        rowFont.setPixelSize(12);
        setFont(rowFont);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QString(139, QLatin1Char('-')));
    }
};

// The faces tried for Chinese text: the one the window was drawn for, then faces that a
// Linux desktop commonly has for GBK text.
QStringList chineseFaces(const QString &preferred)
{
    return {preferred, QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("Droid Sans Fallback")};
}

} // namespace

AssistantWindow::AssistantWindow(QWidget *parent)
    : AssistantWindow(makeDesktopBatchDialogs(), parent)
{}

AssistantWindow::AssistantWindow(std::shared_ptr<BatchDialogs> batchDialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_batchDialogs(std::move(batchDialogs))
{
    setWindowTitle(QStringLiteral("Cordanex_V2.4"));
    setWindowIcon(applicationIcon());
    setFixedSize(clientSize);

    QFont uiFont = font();
    uiFont.setFamilies(chineseFaces(uiFont.family()));
    uiFont.setPixelSize(12);
    setFont(uiFont);

    createControls();
    installRedoKey();
    installExplainCommand();
    installBatchCommand();
    desktop::installHelpKey(this, helpContent());
    m_inputBox->setFocus();
    FillDeviceIdList();
    m_deviceIdList->setCurrentIndex(0);
    centreOnScreen();
}

void AssistantWindow::createControls()
{
    QLabel *sendPortListLabel = createLabel(this, QStringLiteral("发送端口："), {4, 8, 58, 24});
    m_sendPortList = createList(this, "sendPortList", {62, 12, 64, 20});
    addEntries(m_sendPortList, sendPortEntries());

    QLabel *baudListLabel = createLabel(this, QStringLiteral("波特率："), {132, 11, 44, 20});
    m_baudList = createList(this, "baudList", {176, 12, 64, 20});
    addEntries(m_baudList, baudEntries());
    m_baudList->setCurrentIndex(3);

    QLabel *dataFormatListLabel =
        createLabel(this, QStringLiteral("数据位设置："), {247, 11, 71, 20});
    m_dataFormatList = createList(this, "dataFormatList", {318, 12, 192, 20});
    addEntries(m_dataFormatList, dataFormatEntries());

    QLabel *rs485DeviceListLabel =
        createLabel(this, QStringLiteral("RS485设备："), {511, 11, 69, 20});
    m_rs485DeviceList = createList(this, "rs485DeviceList", {580, 11, 84, 20});
    addEntries(m_rs485DeviceList, rs485DeviceEntries());
    m_rs485DeviceList->setEnabled(false);

    QLabel *deviceIdListLabel = createLabel(this, QStringLiteral("设备ID："), {667, 10, 45, 20});
    m_deviceIdList = createList(this, "deviceIdList", {711, 10, 50, 20});
    m_deviceIdList->setEnabled(false);

    // Each label names its list for a screen reader, which reads the list's entry as its text.
    sendPortListLabel->setBuddy(m_sendPortList);
    baudListLabel->setBuddy(m_baudList);
    dataFormatListLabel->setBuddy(m_dataFormatList);
    rs485DeviceListLabel->setBuddy(m_rs485DeviceList);
    deviceIdListLabel->setBuddy(m_deviceIdList);

    m_hexOption = new QRadioButton(QStringLiteral("HEX格式"), this);
    m_hexOption->setObjectName(QStringLiteral("hexOption"));
    m_hexOption->setGeometry(2, 38, 75, 16);
    m_hexOption->setChecked(true);
    m_asciiOption = new QRadioButton(QStringLiteral("ASCII格式"), this);
    m_asciiOption->setObjectName(QStringLiteral("asciiOption"));
    m_asciiOption->setGeometry(2, 56, 75, 16);
    m_payloadModeGroup = new QButtonGroup(this);
    m_payloadModeGroup->addButton(m_hexOption);
    m_payloadModeGroup->addButton(m_asciiOption);

    m_inputBox = new QLineEdit(this);
    m_inputBox->setObjectName(QStringLiteral("inputBox"));
    m_inputBox->setGeometry(80, 40, 570, 32);
    // The payload check judges the length; the box itself must not cut a pasted text short.
    m_inputBox->setMaxLength(std::numeric_limits<int>::max());
    // One line of GBK text: a pasted line break or a character without a GBK form would be
    // sent as bytes the user never saw.
    desktop::keepToGbkLine(m_inputBox);
    m_inputBox->setAccessibleName(QStringLiteral("数据内容"));
    QFont inputFont = font();
    inputFont.setPixelSize(19);
    m_inputBox->setFont(inputFont);

    m_lineBreakCheck = new QCheckBox(QStringLiteral("增加换行"), this);
    m_lineBreakCheck->setObjectName(QStringLiteral("lineBreakCheck"));
    m_lineBreakCheck->setGeometry(654, 39, 70, 16);
    m_escapedFormCheck = new QCheckBox(QStringLiteral("中控命令"), this);
    m_escapedFormCheck->setObjectName(QStringLiteral("escapedFormCheck"));
    m_escapedFormCheck->setGeometry(654, 57, 70, 16);

    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(724, 39, 38, 32);

    m_separatorLine = new SeparatorRule(this);
    m_separatorLine->setObjectName(QStringLiteral("separatorLine"));
    m_separatorLine->setGeometry(-8, 72, 776, 8);

    m_outputBox = new desktop::GbkPlainTextEdit(this);
    m_outputBox->setObjectName(QStringLiteral("outputBox"));
    m_outputBox->setAccessibleName(QStringLiteral("命令输出"));
    m_outputBox->setGeometry(1, 80, 759, 336);
    m_outputBox->setFrameShape(QFrame::NoFrame);
    m_outputBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_outputBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outputBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // An escaped command is one long word; it must wrap too rather than run out of sight.
    m_outputBox->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab and Shift+Tab move on, as from every other control: a box that typed a tab would keep
    // a keyboard user in it for good, and a tab has no place in a command.
    m_outputBox->setTabChangesFocus(true);
    QFont outputFont = font();
    outputFont.setFamilies(chineseFaces(QStringLiteral("微软雅黑")));
    outputFont.setPixelSize(14);
    m_outputBox->setFont(outputFont);

    // activated() comes from the user's picks only, so the rules never run when they
    // themselves select an entry.
    connect(m_sendPortList, &QComboBox::activated, this, &AssistantWindow::ApplyPortRules);
    connect(m_rs485DeviceList, &QComboBox::activated, this,
            &AssistantWindow::ApplyRs485DeviceRules);
    connect(m_okButton, &QPushButton::clicked, this, &AssistantWindow::runCommandBuilder);
    // Enter (also on the keypad) in the input box is a click on 确定, so a payload is typed
    // and sent on without leaving the keyboard.
    connect(m_inputBox, &QLineEdit::returnPressed, m_okButton, &QPushButton::click);
}

void AssistantWindow::FillDeviceIdList()
{
    for (int id = 1; id <= 15; ++id)
        m_deviceIdList->addItem(gbk::toUnicode(TwoHexDigits(id)), id);
}

void AssistantWindow::centreOnScreen()
{
    // The position of a window is that of its frame, so centre the outer rectangle.
    if (const QScreen *display = screen()) {
        QRect outer(QPoint(), outerSize);
        outer.moveCenter(display->availableGeometry().center());
        move(outer.topLeft());
    }
}

CommandForm AssistantWindow::ReadCommandForm() const
{
    CommandForm form;
    form.portCode = m_sendPortList->currentData().toInt();
    form.baudCode = m_baudList->currentData().toInt();
    form.formatCode = m_dataFormatList->currentData().toInt();
    form.payloadMode = m_asciiOption->isChecked() ? PayloadMode::Ascii : PayloadMode::Hex;
    form.addLineBreak = m_lineBreakCheck->isChecked();
    form.escapedOutput = m_escapedFormCheck->isChecked();
    form.rs485Device = m_rs485DeviceList->currentData().toInt();
    form.deviceCode = m_deviceIdList->currentData().toInt();
    form.payloadText = gbk::fromUnicode(m_inputBox->text());
    return form;
}

void AssistantWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AssistantWindow::ApplyPortRules()
{
    if (m_sendPortList->currentIndex() == rs485Position) {
        m_baudList->setCurrentIndex(baud38400Position);
        m_baudList->setEnabled(false);
        m_dataFormatList->setCurrentIndex(0);
        m_dataFormatList->setEnabled(false);
        m_rs485DeviceList->setEnabled(true);
        m_rs485DeviceList->setCurrentIndex(vantrelPosition);
        m_deviceIdList->setEnabled(true);
        m_deviceIdList->setCurrentIndex(0);
        m_inputBox->setEnabled(false);
    } else {
        m_baudList->setEnabled(true);
        m_dataFormatList->setEnabled(true);
        m_rs485DeviceList->setEnabled(false);
        m_rs485DeviceList->setCurrentIndex(vantrelPosition);
        m_inputBox->setEnabled(true);
        m_deviceIdList->setEnabled(false);
        m_deviceIdList->setCurrentIndex(0);
    }
}

void AssistantWindow::ApplyRs485DeviceRules()
{
    const bool vantrel = m_rs485DeviceList->currentIndex() == vantrelPosition;
    m_inputBox->setEnabled(!vantrel);
    m_deviceIdList->setEnabled(vantrel);
}

// The click hands the builder only the form: the box's text decides nothing, so a long-used
// box is neither read nor converted, and the new text is inserted at its end.
void AssistantWindow::runCommandBuilder()
{
    showCommandOutput(BuildCommandOutput(ReadCommandForm()));
}

namespace {

// Whether the box's text, as GBK, ends in CR LF. Every line break of the box is CR LF in its GBK
// text: a paragraph break, and the line separator that Shift+Enter types, both of which Qt's
// plain text gives as LF. Looks at the last character only, whatever the box holds.
bool endsInLineBreak(const QTextDocument &document)
{
    // characterCount() counts the paragraph separator after the last block as well.
    const int last = document.characterCount() - 2;
    if (last < 0)
        return false;
    const QChar character = document.characterAt(last);
    return character == QChar::ParagraphSeparator || character == QChar::LineSeparator;
}

} // namespace

// The click's text goes into the box as one edit, so that the box's own undo takes it back and
// redoes it whole, the earlier text a 中控命令 click replaced included. An append touches only
// the end of the box.
void AssistantWindow::showCommandOutput(const CommandOutput &output)
{
    QTextDocument &document = *m_outputBox->document();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    if (output.replacesBox) {
        cursor.select(QTextCursor::Document);
    } else {
        cursor.movePosition(QTextCursor::End);
        // A line the user typed or pasted without a break after it would run into the command
        // and reach the host as one broken command.
        if (!document.isEmpty() && !endsInLineBreak(document))
            cursor.insertText(QStringLiteral("\n"));
    }
    cursor.insertText(gbk::toEditorText(output.text));
    cursor.endEditBlock();
    m_outputBox->setTextCursor(cursor);
    m_outputBox->ensureCursorVisible();
    // The caret sits on the empty line after the last CR LF; scroll fully down so that the
    // whole of the new text's last line is in view as well.
    QScrollBar *bar = m_outputBox->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// The box redoes on Ctrl+Shift+Z everywhere, on Ctrl+Y only where the platform says so (not on
// an X11 desktop); users of the host's Windows tools press Ctrl+Y.
void AssistantWindow::installRedoKey()
{
    const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    if (QKeySequence::keyBindings(QKeySequence::Redo).contains(ctrlY))
        return;
    auto *redo = new QAction(m_outputBox);
    redo->setObjectName(QStringLiteral("redoCtrlYAction"));
    redo->setShortcut(ctrlY);
    redo->setShortcutContext(Qt::WidgetShortcut);
    m_outputBox->addAction(redo);
    connect(redo, &QAction::triggered, m_outputBox, &QPlainTextEdit::redo);
}

void AssistantWindow::installExplainCommand()
{
    m_explainAction = new QAction(QStringLiteral("解析命令"), m_outputBox);
    m_explainAction->setObjectName(QStringLiteral("explainCommandAction"));
    m_explainAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_explainAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_outputBox->addAction(m_explainAction);
    connect(m_explainAction, &QAction::triggered, this, &AssistantWindow::explainCommandAtCaret);

    m_outputBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_outputBox, &QWidget::customContextMenuRequested, this,
            &AssistantWindow::showOutputMenu);
}

void AssistantWindow::showOutputMenu(const QPoint &pos)
{
    // The box's standard menu with 批量生成… and the explain entry, last, below it. A right
    // click does not move the caret, so without a selection the entry explains the line that
    // was clicked.
    const std::unique_ptr<QMenu> menu(m_outputBox->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("outputMenu"));
    menu->addSeparator();
    menu->addAction(m_batchAction);
    QAction *explain = menu->addAction(m_explainAction->text());
    explain->setObjectName(QStringLiteral("explainCommandMenuEntry"));
    explain->setShortcut(m_explainAction->shortcut());
    const QTextCursor clicked = m_outputBox->textCursor().hasSelection()
                                    ? m_outputBox->textCursor()
                                    : m_outputBox->cursorForPosition(pos);
    connect(explain, &QAction::triggered, this, [this, clicked] {
        explainLine(clicked.hasSelection() ? clicked.selectedText() : clicked.block().text());
    });
    menu->exec(m_outputBox->viewport()->mapToGlobal(pos));
}

void AssistantWindow::installBatchCommand()
{
    m_batchAction = new QAction(QStringLiteral("批量生成…"), this);
    m_batchAction->setObjectName(QStringLiteral("batchCommandAction"));
    m_batchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_batchAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_batchAction);
    connect(m_batchAction, &QAction::triggered, this, &AssistantWindow::openBatchWindow);
}

void AssistantWindow::openBatchWindow()
{
    if (!m_batchWindow)
        m_batchWindow = new BatchWindow([this] { return ReadCommandForm(); }, m_batchDialogs, this);
    m_batchWindow->show();
    m_batchWindow->raise();
    m_batchWindow->activateWindow();
}

void AssistantWindow::explainCommandAtCaret()
{
    const QTextCursor caret = m_outputBox->textCursor();
    explainLine(caret.hasSelection() ? caret.selectedText() : caret.block().text());
}

void AssistantWindow::explainLine(const QString &line)
{
    // A selection holds its line breaks as paragraph separators; a selected whole line may
    // carry one at either end, which is not part of the command.
    QString text = line;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    while (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);

    if (!m_explainDialog) {
        m_explainDialog = new ExplainDialog(this);
        connect(m_explainDialog, &ExplainDialog::applyRequested, this,
                &AssistantWindow::applyCommandForm);
    }
    m_explainDialog->explainLine(text);
    m_explainDialog->show();
    m_explainDialog->raise();
    m_explainDialog->activateWindow();
}

void AssistantWindow::applyCommandForm(const CommandForm &form)
{
    // Lists are set in the order a user picks them, each pick followed by its rule, so the
    // form ends in a state the user could have reached: on RS485 the rules fix the baud and
    // format, and the device ID is picked only while the list is enabled.
    m_sendPortList->setCurrentIndex(form.portCode);
    ApplyPortRules();
    const bool relayListing =
        form.portCode == rs485PortCode && form.rs485Device == vantrelDeviceCode;
    if (form.portCode == rs485PortCode) {
        m_rs485DeviceList->setCurrentIndex(form.rs485Device);
        ApplyRs485DeviceRules();
        if (relayListing)
            m_deviceIdList->setCurrentIndex(m_deviceIdList->findData(form.deviceCode));
    } else {
        m_baudList->setCurrentIndex(form.baudCode);
        m_dataFormatList->setCurrentIndex(form.formatCode);
    }
    // The relay listing takes no payload: what the user typed stays.
    if (!relayListing) {
        (form.payloadMode == PayloadMode::Ascii ? m_asciiOption : m_hexOption)->setChecked(true);
        desktop::setTextAsIs(m_inputBox, gbk::toUnicode(form.payloadText));
    }
    m_lineBreakCheck->setChecked(form.addLineBreak);
    m_escapedFormCheck->setChecked(form.escapedOutput);
}

} // namespace cordanex

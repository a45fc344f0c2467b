/*
 * Shows how a command line breaks down: the line in an editable box, a bold summary or error
 * message, a table of byte, field and meaning rows, and notes beneath. explainLine sets the line
 * and explains it at once. Typing in the box restarts a zero-interval single-shot timer, so the
 * explanation runs once the event loop is free rather than inside the edit. Each explanation keeps
 * the form that explainCommand derived, if any, and the apply button emits it as applyRequested
 * before accepting the dialog.
 */
#include "window/explain_dialog.h"

#include "gbk/gbk_text.h"
#include "window/gbk_characters_validator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace cordanex {

namespace {

enum Column { bytesColumn, fieldColumn, meaningColumn, columnCount };

// Plain text, so a command holding < or & is shown as written and not as rich text; selectable, so
// the user can copy it.
QLabel *createWrappingLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ExplainDialog::ExplainDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("explainDialog"));
    setWindowTitle(QStringLiteral("解析命令"));
    // A dialog is a window of its own and would not take the assistant's Chinese face.
    if (parent)
        setFont(parent->font());
    resize(620, 420);

    m_explainedLine = new QLineEdit(this);
    m_explainedLine->setObjectName(QStringLiteral("explainedLine"));
    m_explainedLine->setAccessibleName(QStringLiteral("要解析的命令"));
    m_explainedLine->setToolTip(QStringLiteral("可以在这里修改命令，解析随之更新"));
    // A pasted run of commands must not be cut short: the explainer says what is wrong with it.
    m_explainedLine->setMaxLength(std::numeric_limits<int>::max());
    m_explainedLine->setValidator(new GbkCharactersValidator(m_explainedLine));
    m_explainTimer = new QTimer(this);
    m_explainTimer->setSingleShot(true);
    // Interval zero: edits arriving in one turn of the event loop restart the timer and lead to a
    // single explanation.
    m_explainTimer->setInterval(0);

    m_summaryLabel = createWrappingLabel(this, "summaryLabel");
    QFont summaryFont = m_summaryLabel->font();
    summaryFont.setBold(true);
    m_summaryLabel->setFont(summaryFont);

    m_fieldTable = new QTableWidget(0, columnCount, this);
    m_fieldTable->setObjectName(QStringLiteral("fieldTable"));
    m_fieldTable->setHorizontalHeaderLabels(
        {QStringLiteral("字节"), QStringLiteral("字段"), QStringLiteral("含义")});
    m_fieldTable->verticalHeader()->hide();
    m_fieldTable->setAccessibleName(QStringLiteral("命令的各个字段"));
    // Tab goes on to the buttons; the arrow keys move within the table.
    m_fieldTable->setTabKeyNavigation(false);
    m_fieldTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fieldTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fieldTable->setWordWrap(true);
    m_fieldTable->setColumnWidth(bytesColumn, 180);
    m_fieldTable->setColumnWidth(fieldColumn, 110);
    m_fieldTable->horizontalHeader()->setStretchLastSection(true);
    m_fieldTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_notesLabel = createWrappingLabel(this, "notesLabel");

    m_applyButton = new QPushButton(QStringLiteral("套用到表单(&A)"), this);
    m_applyButton->setObjectName(QStringLiteral("applyButton"));
    m_applyButton->setToolTip(QStringLiteral("按这条命令设置表单，再按《确定》即写出同样的命令"));
    m_closeButton = new QPushButton(QStringLiteral("关闭(&C)"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_explainedLine);
    layout->addWidget(m_summaryLabel);
    layout->addWidget(m_fieldTable, 1);
    layout->addStretch(); // keeps a message at the top while the table is hidden
    layout->addWidget(m_notesLabel);
    layout->addLayout(buttons);

    // textEdited fires only on the user's edits, not on setText, so explainLine's own setText
    // queues no second explanation; qOverload picks the argument-less start().
    connect(m_explainedLine, &QLineEdit::textEdited, m_explainTimer, qOverload<>(&QTimer::start));
    connect(m_explainTimer, &QTimer::timeout, this, &ExplainDialog::explainEditedLine);
    connect(m_applyButton, &QPushButton::clicked, this, &ExplainDialog::applyForm);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ExplainDialog::explainLine(const QString &line)
{
    m_explainedLine->setText(line);
    // Caret at the start, so a long line shows its beginning.
    m_explainedLine->setCursorPosition(0);
    explainEditedLine();
}

void ExplainDialog::explainEditedLine()
{
    // A timer left pending by an earlier edit would otherwise explain the same text a second time.
    m_explainTimer->stop();
    showExplanation(explainCommand(gbk::fromEditorText(m_explainedLine->text())));
}

void ExplainDialog::showExplanation(const CommandExplanation &explanation)
{
    // Empty when the line gives no form; the apply button follows this value.
    m_form = explanation.form;

    m_summaryLabel->setText(
        gbk::toUnicode(explanation.isValid() ? explanation.summary : explanation.message));
    // Dropping every row before sizing the table means each row starts with no item left from the
    // previous explanation.
    m_fieldTable->setRowCount(0);
    m_fieldTable->setRowCount(int(explanation.rows.size()));
    QFont headingFont = m_fieldTable->font();
    headingFont.setBold(true);
    for (int row = 0; row < m_fieldTable->rowCount(); ++row) {
        const ExplanationRow &part = explanation.rows.at(row);
        // In the order of the Column enum: bytes, field, meaning.
        const QByteArray texts[columnCount] = {part.bytes, part.field, part.meaning};
        for (int column = 0; column < columnCount; ++column) {
            auto *item = new QTableWidgetItem(gbk::toUnicode(texts[column]));
            // The part of a line of several commands that the rows below it explain.
            if (part.heading)
                item->setFont(headingFont);
            m_fieldTable->setItem(row, column, item);
        }
    }
    // A hidden table leaves the message at the top, held there by the layout's stretch.
    m_fieldTable->setVisible(explanation.isValid());

    QStringList notes;
    for (const QByteArray &note : explanation.notes)
        notes += gbk::toUnicode(note);
    m_notesLabel->setText(notes.join(QLatin1Char('\n')));
    m_notesLabel->setVisible(!notes.isEmpty());

    // The default button takes Enter from the line box: it applies when there is a form and closes
    // otherwise.
    m_applyButton->setEnabled(m_form.has_value());
    if (m_form)
        m_applyButton->setDefault(true);
    else
        m_closeButton->setDefault(true);
    // Emitted after every explanation, including those that follow edits.
    emit explanationShown();
}

void ExplainDialog::applyForm()
{
    // An edit made in this turn of the event loop is not explained yet.
    if (m_explainTimer->isActive())
        explainEditedLine();
    // An edit just explained may have left no form; the dialog then stays open.
    if (!m_form)
        return;
    // The form is emitted while the dialog is still open, and accept then closes it.
    emit applyRequested(*m_form);
    accept();
}

} // namespace cordanex

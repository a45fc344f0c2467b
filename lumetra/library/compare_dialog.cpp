#include "library/compare_dialog.h"

#include "window/beside_main_window.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

namespace lumetra {

namespace {

// One line of the codes view: the pairs of one code from start, each marked when the other
// code has another byte there (differing) or none at all (only here).
void appendCodeLine(QTextCursor &cursor, const QString &lead, const QByteArray &code,
                    const QByteArray &other, qsizetype start, qsizetype end)
{
    QTextCharFormat plain;
    QTextCharFormat differing;
    differing.setBackground(QColor(0xFF, 0xB4, 0xB4));
    differing.setForeground(QColor(0x90, 0x00, 0x00));
    differing.setFontWeight(QFont::Bold);
    QTextCharFormat onlyHere;
    onlyHere.setBackground(QColor(0xD8, 0xD8, 0xD8));
    onlyHere.setFontWeight(QFont::Bold);

    // Text of one format goes in at once: a codes view of 2048 bytes is thousands of pairs.
    QString run = lead;
    const QTextCharFormat *runFormat = &plain;
    const auto append = [&](const QString &text, const QTextCharFormat &format) {
        if (&format != runFormat) {
            cursor.insertText(run, *runFormat);
            run.clear();
            runFormat = &format;
        }
        run += text;
    };
    for (qsizetype i = start; i < qMin(end, code.size()); ++i) {
        append(QStringLiteral(" "), plain);
        const auto byte = static_cast<unsigned char>(code[i]);
        const QTextCharFormat &format = i >= other.size()     ? onlyHere
                                        : code[i] != other[i] ? differing
                                                              : plain;
        append(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(), format);
    }
    cursor.insertText(run, *runFormat);
}

} // namespace

CompareDialog::CompareDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectNameOfDialog);
    setWindowTitle(QStringLiteral("与接收框比较"));

    m_verdict = new QLabel(this);
    m_verdict->setObjectName(verdictName);
    m_verdict->setWordWrap(true);
    QFont bold = m_verdict->font();
    bold.setBold(true);
    m_verdict->setFont(bold);

    m_figures = new QLabel(this);
    m_figures->setObjectName(figuresName);
    m_warnings = new QLabel(this);
    m_warnings->setObjectName(warningsName);
    m_warnings->setWordWrap(true);
    QPalette warningColours = m_warnings->palette();
    warningColours.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    m_warnings->setPalette(warningColours);
    for (QLabel *label : {m_verdict, m_figures, m_warnings})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_codes = new QTextEdit(this);
    m_codes->setObjectName(codesName);
    m_codes->setAccessibleName(QStringLiteral("两段红外码"));
    m_codes->setReadOnly(true);
    m_codes->setUndoRedoEnabled(false);
    m_codes->setLineWrapMode(QTextEdit::NoWrap);
    m_codes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *legend = new QLabel(
        QStringLiteral("红底：两边不同的字节；灰底：只有一边有的字节。位置从 1 数起。"), this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_verdict);
    layout->addWidget(m_figures);
    layout->addWidget(m_warnings);
    layout->addWidget(m_codes, 1);
    layout->addWidget(legend);
    layout->addWidget(buttons);
    resize(560, 460);
}

// Beside the main window the first time, rather than centred over the list it compares with;
// later where the user left it (a position of its own keeps the dialog from centring itself).
void CompareDialog::showEvent(QShowEvent *event)
{
    if (!std::exchange(m_placed, true))
        placeBesideMainWindow(this, m_keepClear);
    QDialog::showEvent(event);
    emit shownChanged(true);
}

void CompareDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit shownChanged(false);
}

void CompareDialog::showRowGone()
{
    m_verdict->setText(QStringLiteral("比较的按键已不在码库中：已删除，或打开了别的码库。"));
    m_figures->setText(QStringLiteral("在码库中选中按键，再选“与接收框比较”。"));
    m_warnings->clear();
    m_warnings->hide();
    m_codes->clear();
    m_shownCodes = {};
}

void CompareDialog::setComparison(const IrComparison &comparison, const QByteArray &keyName)
{
    const IrComparisonReport report = describeComparison(comparison, keyName);
    m_verdict->setText(report.verdict);
    m_figures->setText(report.figures.join(QLatin1Char('\n')));
    m_warnings->setText(report.warnings.join(QLatin1Char('\n')));
    m_warnings->setVisible(!report.warnings.isEmpty());
    fillCodes(comparison);
}

// Rows of bytesPerRow bytes, the receive box's line above the library's, each row led by the
// position of its first byte counted from 1, as the figures count.
void CompareDialog::fillCodes(const IrComparison &comparison)
{
    const QByteArray &received = comparison.received;
    const QByteArray &library = comparison.library;
    const qsizetype shown = qMin<qsizetype>(comparison.longerLength(), shownBytes);
    const int positionWidth = int(QString::number(qMax<qsizetype>(shown, 1)).size());

    ShownCodes codes{received.left(shown), library.left(shown), comparison.longerLength() > shown};
    if (codes == m_shownCodes && !m_codes->document()->isEmpty())
        return;
    m_shownCodes = std::move(codes);
    m_codes->clear();
    QTextCursor cursor(m_codes->document());
    // One edit: the view lays the text out once, not after every insertion.
    cursor.beginEditBlock();
    for (qsizetype start = 0; start < shown; start += bytesPerRow) {
        const qsizetype end = qMin<qsizetype>(start + bytesPerRow, shown);
        if (start > 0)
            cursor.insertText(QStringLiteral("\n\n"));
        appendCodeLine(
            cursor, QStringLiteral("%1 接收框").arg(start + 1, positionWidth, 10, QLatin1Char(' ')),
            received, library, start, end);
        cursor.insertText(QStringLiteral("\n"));
        appendCodeLine(cursor,
                       QString(positionWidth, QLatin1Char(' ')) + QStringLiteral(" 码\u3000库"),
                       library, received, start, end);
    }
    if (comparison.longerLength() > shown)
        cursor.insertText(QStringLiteral("\n\n（只显示前 %1 个字节）").arg(shown));
    cursor.endEditBlock();
    m_codes->moveCursor(QTextCursor::Start);
}

} // namespace lumetra

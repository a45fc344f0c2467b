#include "window/ipv4_address_edit.h"

#include "window/dotted_address.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace lumetra {

namespace {

constexpr int dotWidth = 6;

// The leading decimal digits of a part, at most 255; empty when it has none.
QString fieldText(const QString &part)
{
    const QString trimmed = part.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed[digits] >= u'0' && trimmed[digits] <= u'9')
        ++digits;
    if (digits == 0)
        return {};
    bool ok = false;
    const qlonglong value = trimmed.left(std::min<qsizetype>(digits, 4)).toLongLong(&ok);
    return QString::number(ok ? std::min<qlonglong>(value, 255) : 255);
}

} // namespace

Ipv4AddressEdit::Ipv4AddressEdit(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);

    for (int i = 0; i < int(m_fields.size()); ++i) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(3);
        // Digits only; a number above 255 is turned into 255 once typed, so that a third digit
        // still moves on to the next field.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, i] { handleFieldEdited(i); });
        // Every change of a field's text, typed, pasted, undone or set.
        connect(field, &QLineEdit::textChanged, this, &Ipv4AddressEdit::addressChanged);
        m_fields[std::size_t(i)] = field;
        if (i > 0) {
            auto *dot = new QLabel(QStringLiteral("."), this);
            dot->setObjectName(QStringLiteral("dot%1").arg(i));
            dot->setAlignment(Qt::AlignCenter);
        }
    }
    setFocusProxy(m_fields[0]);
    placeFields();
}

QString Ipv4AddressEdit::address() const
{
    bool allEmpty = true;
    QStringList parts;
    for (const QLineEdit *field : m_fields) {
        allEmpty = allEmpty && field->text().isEmpty();
        parts << QString::number(std::min(field->text().toInt(), 255));
    }
    return allEmpty ? QString() : parts.join(u'.');
}

void Ipv4AddressEdit::setAddress(const QString &text)
{
    const QStringList parts = text.split(u'.');
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(i < std::size_t(parts.size()) ? fieldText(parts[qsizetype(i)])
                                                           : QString());
}

int Ipv4AddressEdit::indexOf(const QObject *field) const
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[std::size_t(i)] == field)
            return i;
    }
    return -1;
}

// Every way text reaches a field besides typing goes through paste(): the paste keys, the
// context menu, the middle button (the selection, where the system has one) and a drop.
bool Ipv4AddressEdit::eventFilter(QObject *watched, QEvent *event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(index, *static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu:
        showContextMenu(index, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
        // The caret was put somewhere by hand, or left: no longer just jumped in.
        if (m_jumpedInto == index)
            m_jumpedInto = -1;
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
            paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        break;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drop that is no address is refused, so that a drag source keeps what it offered.
        if (drop->mimeData()->hasText() && paste(drop->mimeData()->text()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

bool Ipv4AddressEdit::handleKey(int index, const QKeyEvent &key)
{
    QLineEdit *field = m_fields[std::size_t(index)];
    const bool last = index + 1 == int(m_fields.size());
    if (key.matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection, as the line edit itself does.
        const bool selection = key.key() == Qt::Key_Insert &&
                               key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        paste(QGuiApplication::clipboard()->text(selection ? QClipboard::Selection
                                                           : QClipboard::Clipboard));
        return true;
    }
    if (key.text() == u"." || key.text() == u" ") {
        // After digits it ends the field; in a field just jumped into, with nothing typed yet,
        // in an empty one and in the last one it does nothing.
        if (m_jumpedInto != index && !field->text().isEmpty() && !last)
            moveToField(index + 1, true);
        return true;
    }
    // Right at the end and Backspace or Left at the start go on or back, as in one continuous
    // address line.
    const bool atEnd = field->cursorPosition() == field->text().size();
    const bool atStart = field->cursorPosition() == 0 && !field->hasSelectedText();
    if (key.key() == Qt::Key_Right && atEnd && !last) {
        moveToField(index + 1, false);
        return true;
    }
    if ((key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Left) && atStart && index > 0) {
        moveToField(index - 1, false);
        m_fields[std::size_t(index - 1)]->end(false);
        return true;
    }
    return false;
}

// The field's own menu, whose 粘贴 takes the same way as the paste keys.
void Ipv4AddressEdit::showContextMenu(int index, const QPoint &globalPos)
{
    QLineEdit *field = m_fields[std::size_t(index)];
    QMenu *menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != pasteText)
            continue;
        disconnect(action, &QAction::triggered, field, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { paste(QGuiApplication::clipboard()->text()); });
    }
    menu->popup(globalPos);
}

// A text that reads as a dotted address fills all four fields; any other changes nothing.
bool Ipv4AddressEdit::paste(const QString &text)
{
    const std::optional<std::array<int, 4>> numbers = readPastedAddress(text);
    if (!numbers)
        return false;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(QString::number((*numbers)[i]));
    m_jumpedInto = -1;
    return true;
}

void Ipv4AddressEdit::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeFields();
}

void Ipv4AddressEdit::placeFields()
{
    const QRect inner = contentsRect();
    const int fieldWidth = (inner.width() - 3 * dotWidth) / 4;
    int left = inner.left();
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) {
            if (auto *dot = findChild<QLabel *>(QStringLiteral("dot%1").arg(i)))
                dot->setGeometry(left, inner.top(), dotWidth, inner.height());
            left += dotWidth;
        }
        m_fields[i]->setGeometry(left, inner.top(), fieldWidth, inner.height());
        left += fieldWidth;
    }
}

void Ipv4AddressEdit::moveToField(int index, bool jumped)
{
    QLineEdit *next = m_fields[std::size_t(index)];
    next->setFocus();
    next->selectAll();
    m_jumpedInto = jumped ? index : -1;
}

void Ipv4AddressEdit::handleFieldEdited(int index)
{
    QLineEdit *field = m_fields[std::size_t(index)];
    if (m_jumpedInto == index)
        m_jumpedInto = -1;
    if (field->text().toInt() > 255)
        field->setText(QStringLiteral("255"));
    if (field->text().size() == 3 && index + 1 < int(m_fields.size()))
        moveToField(index + 1, true);
}

} // namespace lumetra

#include "desktop/gbk_text_entry.h"

#include "gbk/gbk_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

namespace desktop {

namespace {

qsizetype firstLineBreak(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return -1;
}

} // namespace

GbkLineValidator::GbkLineValidator(QLineEdit *box)
    : QValidator(box)
    , m_shown(box->text())
{
    // Every change of the text, the program's included, comes here after its validation.
    connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_shown = text; });
}

// An edit replaced what lay between an unchanged start and end of the text, and the caret
// stands at the end of what it put in: only that part is filtered.
QValidator::State GbkLineValidator::validate(QString &input, int &position) const
{
    const gbk::UnchangedEnds same =
        gbk::unchangedEnds(m_shown, input, position, input.size() - position);
    const qsizetype insertedEnd = input.size() - same.end;
    const auto keep = [](const QString &inserted) {
        const qsizetype lineBreak = firstLineBreak(inserted);
        return gbk::keepGbkCharacters(lineBreak < 0 ? inserted : inserted.first(lineBreak));
    };
    const QString inserted = input.sliced(same.start, insertedEnd - same.start);
    const QString kept = keep(inserted);
    if (kept.size() != inserted.size()) {
        position = int(same.start + keep(input.sliced(same.start, position - same.start)).size());
        input.replace(same.start, inserted.size(), kept);
    }
    return Acceptable;
}

void keepToGbkLine(QLineEdit *box)
{
    box->setValidator(new GbkLineValidator(box));
}

void setTextAsIs(QLineEdit *box, const QString &text)
{
    const QValidator *filter = box->validator();
    box->setValidator(nullptr);
    box->setText(text);
    box->setValidator(filter);
}

QString GbkPlainTextEdit::kept(const QString &typed) const
{
    QString text = gbk::keepGbkCharacters(typed);
    if (tabChangesFocus())
        text.remove(u'\t');
    return text;
}

void GbkPlainTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString kept = this->kept(event->text());
    if (kept.size() == event->text().size()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A key that typed nothing but a tab (Ctrl+Tab) is left to the window.
    if (kept.isEmpty() && event->text().contains(u'\t')) {
        event->ignore();
        return;
    }
    QKeyEvent filtered(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), kept,
                       event->isAutoRepeat(), event->count(), event->device());
    QPlainTextEdit::keyPressEvent(&filtered);
    event->setAccepted(true);
}

void GbkPlainTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString kept = this->kept(event->commitString());
    if (kept.size() == event->commitString().size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
    event->accept();
}

void GbkPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    // The box takes plain text only, so the filtered text is all that is handed on.
    QMimeData filtered;
    if (source && source->hasText())
        filtered.setText(gbk::keepGbkCharacters(source->text()));
    QPlainTextEdit::insertFromMimeData(&filtered);
}

} // namespace desktop

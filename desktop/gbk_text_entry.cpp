#include "desktop/gbk_text_entry.h"

#include "gbk/gbk_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

namespace desktop {

namespace {

qsizetype firstLineBreak(const QString &text, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return -1;
}

} // namespace

// The box held no line break before this edit, and the caret stands at the end of what was
// just inserted: from the first break up to the caret is the part of the insertion to drop.
// Anything else with a break (never the case after a typed or pasted text) is cut at it.
QValidator::State GbkLineValidator::validate(QString &input, int &position) const
{
    if (const qsizetype lineBreak = firstLineBreak(input); lineBreak >= 0) {
        if (lineBreak < position) {
            input.remove(lineBreak, position - lineBreak);
            position = int(lineBreak);
        }
        if (const qsizetype next = firstLineBreak(input, lineBreak); next >= 0)
            input.truncate(next);
    }
    const QString kept = gbk::keepGbkCharacters(input);
    if (kept.size() != input.size()) {
        position = int(gbk::keepGbkCharacters(input.left(position)).size());
        input = kept;
    }
    position = std::min(position, int(input.size()));
    return Acceptable;
}

void keepToGbkLine(QLineEdit *box)
{
    box->setValidator(new GbkLineValidator(box));
}

void GbkPlainTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString kept = gbk::keepGbkCharacters(event->text());
    if (kept.size() == event->text().size()) {
        QPlainTextEdit::keyPressEvent(event);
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
    const QString kept = gbk::keepGbkCharacters(event->commitString());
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

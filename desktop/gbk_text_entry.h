#pragma once

// Text entry that keeps to what the tools can hold: every text is GBK, so a character without
// a GBK form is dropped as it is typed or pasted, and a single-line box takes no line break.
// What a box shows is then exactly what its GBK bytes hold.

#include <QPlainTextEdit>
#include <QValidator>

class QLineEdit;

namespace desktop {

// For a single-line box: a typed or pasted text is kept up to its first CR or LF, and
// characters without a GBK form are left out. Text set by the program passes the same rule.
class GbkLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
};

// Sets a GbkLineValidator on the box.
void keepToGbkLine(QLineEdit *box);

// A multi-line box whose typed, pasted, dropped and input-method text loses the characters
// that have no GBK form.
class GbkPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace desktop

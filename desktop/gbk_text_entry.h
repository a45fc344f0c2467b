#pragma once

// Text entry that keeps to what the tools can hold: every text is GBK, so a character without
// a GBK form is dropped as it is typed or pasted, and a single-line box takes no line break.
// What a box shows is then exactly what its GBK bytes hold.

#include <QPlainTextEdit>
#include <QValidator>

class QLineEdit;

namespace desktop {

// For a single-line box: what the user types, pastes or drops is kept up to its first CR or
// LF, and its characters without a GBK form are left out. The rest of the box stays as it was:
// the filter looks only at what an edit put in, so a text the program set through setTextAsIs
// keeps what it holds (a U+FFFD for a byte of a file that is not GBK) while the user types
// before or after it.
class GbkLineValidator : public QValidator
{
    Q_OBJECT

public:
    explicit GbkLineValidator(QLineEdit *box);

    State validate(QString &input, int &position) const override;

private:
    // The box's text before the edit under validation.
    QString m_shown;
};

// Sets a GbkLineValidator on the box.
void keepToGbkLine(QLineEdit *box);

// Sets a text the program has read (from a file, from another window) as it is: the box's
// filter is for what the user types or pastes.
void setTextAsIs(QLineEdit *box, const QString &text);

// A multi-line box whose typed, pasted, dropped and input-method text loses the characters
// that have no GBK form. When Tab moves the focus on (tabChangesFocus), no typed text brings
// a tab character in either, also not Ctrl+Tab.
class GbkPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    QString kept(const QString &typed) const;
};

} // namespace desktop

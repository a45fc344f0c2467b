#pragma once

// One part of the main window's status bar: a sunken label of a fixed width that cuts a text
// too long for it at its right edge. Only then does it show the whole text as its tooltip, so
// that the connect-failed advice and the learning hint can still be read in full; a text that
// fits has no tooltip.

#include <QLabel>

namespace lumetra {

class StatusBarPart : public QLabel
{
    Q_OBJECT

public:
    explicit StatusBarPart(const QString &text, QWidget *parent = nullptr);

    // True when the text is wider than the room the label draws it in.
    bool isTextCut() const;
    // That room: the contents less the margins and the indent on the text's side, as QLabel
    // lays out a left-aligned plain text.
    int textRoom() const;

protected:
    bool event(QEvent *event) override;
};

} // namespace lumetra

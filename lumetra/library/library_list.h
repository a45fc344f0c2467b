#pragma once

// The library list: the report-style list of the code library, which tells the moves a user
// makes from the keyboard apart from the selection changes the program makes (打开, 删除, the
// search hiding rows and putting the selection back), so that only the user's own moves bring a
// row's data into the send box.

#include <QTreeWidget>

namespace lumetra {

class LibraryList : public QTreeWidget
{
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;

signals:
    // A key changed the selection or the current row (the arrow keys, Home and End, Page Up and
    // Down, with Shift or Ctrl or without, Space, Ctrl+A, or typing the start of a key name);
    // the view has updated both.
    void movedByKeyboard();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace lumetra

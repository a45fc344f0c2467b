/*
 * Emits movedByKeyboard only when the base key handling changed the current index or the
 * selection, judged against copies taken just before it ran.
 */
#include "library/library_list.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace lumetra {

void LibraryList::keyPressEvent(QKeyEvent *event)
{
    const QPersistentModelIndex currentBefore = currentIndex();
    const QItemSelection selectionBefore = selectionModel()->selection();
    QTreeWidget::keyPressEvent(event);
    if (currentIndex() != currentBefore || selectionModel()->selection() != selectionBefore)
        emit movedByKeyboard();
}

} // namespace lumetra

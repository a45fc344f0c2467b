#pragma once

// Shift+F10 opens the focused control's right-click menu, as on every desktop. The Menu key
// already does so through the window system; Shift+F10 reaches a program as a plain key.

class QApplication;

namespace desktop {

// Installs, once per application, a filter that turns Shift+F10 pressed in any control into the
// context-menu event the Menu key sends: reason Keyboard, at the centre of the control's caret
// or current item (the centre of the control when it has neither), passed on to the parents
// when the control has no menu of its own. The key itself goes no further.
void installContextMenuKey(QApplication &application);

} // namespace desktop

#pragma once
// The menu window's keyboard: the arrow keys, Home, End, Tab and Shift+Tab
// move a focus over the page's items (by ItemNavigation's rules), Enter and
// Space run the focused item. The focused item shows as a hovered one does,
// with the ring around it; a real move of the mouse hands over to the mouse.
#include <QPoint>

#include "menu/ItemNavigation.h"

class QKeyEvent;
class QMouseEvent;

namespace qv::menu {

class frmMain;

class KeyboardFocus {
public:
    explicit KeyboardFocus(frmMain& window) : window_(window) {}

    // Whether the keyboard leads (the hovered item is its item).
    bool active() const { return active_; }
    // True when the key was the keyboard's to handle.
    bool keyPress(const QKeyEvent& event);
    // The keyboard takes over from the item the mouse is on, if any.
    void move(NavKey key);
    void end();
    // False for an event at the pointer position the keyboard took over at:
    // no move of the mouse (the pointer rests over some item while the keys
    // lead elsewhere). A real move ends keyboard use.
    bool mouseMoved(const QMouseEvent& event);

private:
    void focusItem(int index);
    void runFocusedItem();

    frmMain& window_;
    bool active_ = false;
    QPoint pointer_;  // where the pointer was when the keyboard took over
};

}  // namespace qv::menu

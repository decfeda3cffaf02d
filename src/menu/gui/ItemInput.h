#pragma once
// The menu window's mouse and keyboard. The mouse: a move over an item's
// icon or caption hovers it, a click (a left press and release on the same
// control) runs it. The keyboard: the arrow keys, Home, End, Tab and
// Shift+Tab move a focus over the page's items (by ItemNavigation's rules),
// Enter and Space run the focused item. The focused item shows as a
// hovered one does, with the ring around it; a real move of the mouse hands
// over to the mouse.
#include <QPoint>

#include "menu/ItemNavigation.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QObject;

namespace qv::menu {

class frmMain;

class ItemInput {
public:
    explicit ItemInput(frmMain& window) : window_(window) {}

    // A new page: its items in reading order; a click begun on the old page
    // ends there.
    void setPage(ItemNavigation navigation);

    // A mouse event for one of the window's controls; true when it was
    // taken (the control does not see it).
    bool controlEvent(QObject* watched, QEvent* event);
    // A move over the window itself, outside the controls.
    void windowMouseMoved(const QMouseEvent& event);

    // Whether the keyboard leads (the hovered item is its item).
    bool keyboardActive() const { return active_; }
    // True when the key was the keyboard's to handle.
    bool keyPress(const QKeyEvent& event);
    // The keyboard takes over from the item the mouse is on, if any.
    void move(NavKey key);
    void endKeyboard();

private:
    // False for an event at the pointer position the keyboard took over at:
    // no move of the mouse (the pointer rests over some item while the keys
    // lead elsewhere). A real move ends keyboard use.
    bool mouseMoved(const QMouseEvent& event);
    void focusItem(int index);
    void runFocusedItem();

    frmMain& window_;
    ItemNavigation navigation_;
    QObject* pressed_ = nullptr;  // the control a left-button press began on
    bool active_ = false;
    QPoint pointer_;  // where the pointer was when the keyboard took over
};

}  // namespace qv::menu

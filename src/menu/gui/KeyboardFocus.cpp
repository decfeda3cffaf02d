/*
 * Handles the menu window's keys. The arrow keys, Home and End ask the window's ItemNavigation for
 * a target item and focus it, and Return, Enter and Space run the focused item. It reads and
 * changes frmMain's hover index, item widgets and focus ring directly. The first focus records the
 * pointer position, and mouseMoved compares later mouse events with it, so that only a real move
 * ends keyboard use.
 */
#include "menu/gui/KeyboardFocus.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "menu/gui/FocusRing.h"
#include "menu/gui/ItemCaption.h"
#include "menu/gui/frmMain.h"

namespace qv::menu {

bool KeyboardFocus::keyPress(const QKeyEvent& event) {
    // Keys pressed with Control, Alt or Meta are left to the window.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (event.key()) {
        case Qt::Key_Up: move(NavKey::Up); return true;
        case Qt::Key_Down: move(NavKey::Down); return true;
        case Qt::Key_Left: move(NavKey::Left); return true;
        case Qt::Key_Right: move(NavKey::Right); return true;
        case Qt::Key_Home: move(NavKey::First); return true;
        case Qt::Key_End: move(NavKey::Last); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key runs the item once.
            if (!event.isAutoRepeat()) runFocusedItem();
            return true;
        default: return false;
    }
}

void KeyboardFocus::move(NavKey key) {
    const int hovered = window_.hoverIndex;
    // No hovered item is passed as -1; a negative target means there is nothing to move to.
    const int target = window_.navigation_.move(hovered == frmMain::kNoItem ? -1 : hovered, key);
    if (target >= 0) focusItem(target);
}

void KeyboardFocus::focusItem(int index) {
    if (!active_) pointer_ = QCursor::pos();
    active_ = true;
    // Screen readers hear of the new focus first, then of its status text.
    for (int i = 0; i < frmMain::kItemSlots; ++i) window_.caption(i)->setKeyboardFocus(i == index);
    window_.HoverItem(index);
    // The ring covers the caption together with whichever of the icon and info label are shown.
    QRect area = window_.eLabel[index]->geometry();
    if (!window_.eImage[index]->isHidden()) area |= window_.eImage[index]->geometry();
    if (!window_.eInfoLabel[index]->isHidden()) area |= window_.eInfoLabel[index]->geometry();
    window_.focusRing_->surround(area);
    window_.focusRing_->show();
}

void KeyboardFocus::end() {
    active_ = false;
    window_.focusRing_->hide();
    // Clears the flag on every slot, so screen readers hear that no item is focused.
    for (int i = 0; i < frmMain::kItemSlots; ++i) window_.caption(i)->setKeyboardFocus(false);
}

// Runs the focused item as a click does. The focus then stays on it, or
// goes to the first item of the page it opened.
void KeyboardFocus::runFocusedItem() {
    if (!active_) return;
    const int index = window_.hoverIndex;
    const int page = window_.pageNumber_;
    // RunItem may change the page or close the window, so both are checked after it returns.
    window_.RunItem(index);
    if (window_.closed_) return;
    const ItemNavigation& navigation = window_.navigation_;
    // The focus stays on the item if the page is the same and the item is still on it; otherwise
    // it moves to the page's first item, or nowhere when first gives a negative.
    const int next = window_.pageNumber_ == page && navigation.contains(index) ? index : navigation.first();
    if (next >= 0) focusItem(next);
}

bool KeyboardFocus::mouseMoved(const QMouseEvent& event) {
    if (!active_) return true;
    // An event at the take-over position is not a move, so the item the keys chose stays hovered.
    if (event.globalPosition().toPoint() == pointer_) return false;
    end();
    return true;
}

}  // namespace qv::menu

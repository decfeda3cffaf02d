/*
 * A label that stands for one menu item and holds the item's index and info label. It tells
 * assistive technology when the window moves the keyboard focus onto or off it.
 */
#include "menu/gui/ItemCaption.h"

#include <QAccessible>

namespace qv::menu {

ItemCaption::ItemCaption(int index, QLabel* info, QWidget* parent) : QLabel(parent), index_(index), info_(info) {}

QString ItemCaption::infoText() const { return info_->text().simplified(); }

void ItemCaption::setKeyboardFocus(bool on) {
    // Setting the value it already has sends no events.
    if (on == keyboardFocus_) return;
    keyboardFocus_ = on;
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent stateChange(this, changed);
    QAccessible::updateAccessibility(&stateChange);
    if (on) {
        // The focus event is sent only when focus is gained; losing it sends just the state
        // change.
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

}  // namespace qv::menu

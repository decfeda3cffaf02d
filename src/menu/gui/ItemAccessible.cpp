/*
 * Accessibility interface for an ItemCaption, presented as a button. Its name comes from the
 * caption text, its description from the info label, and its focus from the caption's own
 * keyboard-focus flag. Its single press action emits the caption's activated signal with the
 * item's index.
 */
#include "menu/gui/ItemAccessible.h"

#include "menu/gui/ItemCaption.h"

namespace qv::menu {

ItemAccessible::ItemAccessible(ItemCaption* caption) : QAccessibleWidget(caption, QAccessible::Button) {}

ItemCaption* ItemAccessible::caption() const { return static_cast<ItemCaption*>(widget()); }

QString ItemAccessible::text(QAccessible::Text t) const {
    switch (t) {
        // simplified collapses line breaks and runs of spaces into single spaces.
        case QAccessible::Name: return caption()->text().simplified();
        case QAccessible::Description: return caption()->infoText();
        default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State ItemAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = caption()->isEnabled();
    // Focus comes from the caption's flag, not from Qt's widget focus, because the window keeps
    // that focus itself.
    state.focused = caption()->hasKeyboardFocus();
    return state;
}

QStringList ItemAccessible::actionNames() const {
    // A greyed item offers no action.
    return caption()->isEnabled() ? QStringList{pressAction()} : QStringList{};
}

void ItemAccessible::doAction(const QString& actionName) {
    // A press on a greyed item is ignored, even when a client asks for it.
    if (actionName == pressAction() && caption()->isEnabled()) emit caption()->activated(caption()->index());
}

QStringList ItemAccessible::keyBindingsForAction(const QString& actionName) const {
    return actionName == pressAction() ? QStringList{QStringLiteral("Return"), QStringLiteral("Space")} : QStringList{};
}

}  // namespace qv::menu

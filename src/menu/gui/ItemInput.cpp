#include "menu/gui/ItemInput.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "menu/gui/FocusRing.h"
#include "menu/gui/ItemCaption.h"
#include "menu/gui/frmMain.h"

namespace qv::menu {

void ItemInput::setPage(ItemNavigation navigation) {
    navigation_ = std::move(navigation);
    pressed_ = nullptr;
}

bool ItemInput::controlEvent(QObject* watched, QEvent* event) {
    using Part = ControlHit::Part;
    const QEvent::Type type = event->type();
    const ControlHit hit = window_.controls_.hit(watched);
    const bool itemControl = hit.part == Part::Caption || hit.part == Part::Icon || hit.part == Part::Info;
    // A greyed item's controls take no mouse at all: its events go on to
    // the window beneath, as over the background.
    if (itemControl && !static_cast<QWidget*>(watched)->isEnabled()) return false;
    // A click is a press and a release on the same control. The second press
    // of a double-click arrives as a double-click event and starts no click,
    // so a double-click runs the item once.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressed_ = type == QEvent::MouseButtonPress ? watched : nullptr;
        return itemControl;
    }
    const bool move = type == QEvent::MouseMove;
    if (hit.part == Part::None || (!move && type != QEvent::MouseButtonRelease)) return false;
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    if (move) {
        if (mouseMoved(mouse) && (hit.part == Part::Caption || hit.part == Part::Icon)) window_.HoverItem(hit.slot);
        return true;  // info labels have no hover of their own
    }
    if (mouse.button() != Qt::LeftButton) return true;
    const bool clicked =
        pressed_ == watched && static_cast<QWidget*>(watched)->rect().contains(mouse.position().toPoint());
    pressed_ = nullptr;
    if (!clicked) return true;
    if (itemControl) window_.RunItem(hit.slot);
    else if (hit.part == Part::Preview && window_.state_.hoverIndex != frmMain::kNoItem) window_.ClearHover();
    return true;
}

void ItemInput::windowMouseMoved(const QMouseEvent& event) {
    if (mouseMoved(event) && window_.state_.hoverIndex != frmMain::kNoItem) window_.ClearHover();
}

bool ItemInput::keyPress(const QKeyEvent& event) {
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

void ItemInput::move(NavKey key) {
    const int hovered = window_.state_.hoverIndex;
    const int target = navigation_.move(hovered == frmMain::kNoItem ? -1 : hovered, key);
    if (target >= 0) focusItem(target);
}

void ItemInput::focusItem(int index) {
    if (!active_) pointer_ = QCursor::pos();
    active_ = true;
    const MenuControls& controls = window_.controls_;
    // Screen readers hear of the new focus first, then of its status text.
    for (const ItemSlot& item : controls.items) item.eLabel->setKeyboardFocus(item.eLabel->index() == index);
    window_.HoverItem(index);
    const ItemSlot& item = controls.items[static_cast<size_t>(index)];
    QRect area = item.eLabel->geometry();
    if (!item.eImage->isHidden()) area |= item.eImage->geometry();
    if (!item.eInfoLabel->isHidden()) area |= item.eInfoLabel->geometry();
    controls.focusRing->surround(area);
    controls.focusRing->show();
}

void ItemInput::endKeyboard() {
    active_ = false;
    window_.controls_.focusRing->hide();
    for (const ItemSlot& item : window_.controls_.items) item.eLabel->setKeyboardFocus(false);
}

// Runs the focused item as a click does. The focus then stays on it, or
// goes to the first item of the page it opened.
void ItemInput::runFocusedItem() {
    if (!active_) return;
    const int index = window_.state_.hoverIndex;
    const int page = window_.pageNumber_;
    const std::optional<std::string> failed = window_.RunItem(index);
    if (window_.closed_) return;
    const int next = window_.pageNumber_ == page && navigation_.contains(index) ? index : navigation_.first();
    if (next >= 0) focusItem(next);
    // A failed start stays said: the item's own status text would hide it.
    if (failed) window_.showStatus(*failed);
}

bool ItemInput::mouseMoved(const QMouseEvent& event) {
    if (!active_) return true;
    if (event.globalPosition().toPoint() == pointer_) return false;
    endKeyboard();
    return true;
}

}  // namespace qv::menu

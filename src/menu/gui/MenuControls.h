#pragma once
// The menu window's controls: the fonts and label factories, and the 97
// controls themselves (an icon, caption and info label per item slot, the
// about label, the status line, the preview, the no-preview store and the
// hidden Esc button), made once when the window is built. Each has an
// object name: "eLabel<n>", "eImage<n>" and "eInfoLabel<n>" for slot n,
// "aboutLabel", "statusLine", "preview", "noPreviewStore" and "eButton".
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <array>

#include "script/ItemLayout.h"
#include "menu/MenuScript.h"

class QPushButton;

namespace qv::menu {

class frmMain;
class FocusRing;
class ItemCaption;

QLabel* setUpLabel(QLabel* label, QRect geometry, QColor textColor, const QFont& font, bool autoSize);
// The text colour of an enabled label.
void setTextColor(QLabel* label, QColor color);
// Sets a label's text; a label that sizes itself takes its text's size.
void setCaption(QLabel* label, const QString& caption);
QLabel* makeImage(QWidget* parent, QRect geometry);

// One item's controls.
struct ItemSlot {
    ItemCaption* eLabel = nullptr;  // the caption
    QLabel* eImage = nullptr;       // the icon
    QLabel* eInfoLabel = nullptr;   // shown while the item is hovered
};

// Which control an event came to.
struct ControlHit {
    enum class Part { None, Caption, Icon, Info, About, Status, Preview };
    Part part = Part::None;
    int slot = -1;  // with Caption, Icon and Info
};

struct MenuControls {
    std::array<ItemSlot, kMaxItems> items;
    QLabel* aboutLabel = nullptr;
    QLabel* statusLine = nullptr;
    QLabel* preview = nullptr;
    QLabel* noPreviewStore = nullptr;  // hidden: keeps the no-preview picture
    QPushButton* eButton = nullptr;    // hidden: Esc clicks it, it closes
    FocusRing* focusRing = nullptr;

    ControlHit hit(const QObject* object) const;
};

// Makes the window's controls, watched by its event filter.
MenuControls buildMenuControls(frmMain& window);

}  // namespace qv::menu

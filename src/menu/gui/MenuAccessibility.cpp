/*
 * Registers one Qt accessibility factory that gives the menu's own interfaces to the frmMain
 * window, the label named "preview", each ItemCaption and the status label; every other object
 * keeps Qt's default interface.
 */
#include "menu/gui/MenuAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "menu/gui/ItemAccessible.h"
#include "menu/gui/ItemCaption.h"
#include "menu/gui/MenuWindowAccessible.h"
#include "menu/gui/StatusAccessible.h"
#include "menu/gui/frmMain.h"

namespace qv::menu {
namespace {

// The tests run in this order and the first match wins; returning nullptr lets Qt fall back to its
// built-in interfaces.
QAccessibleInterface* menuInterface(const QString& className, QObject* object) {
    // The menu is a window of its own (named by its title), not a pane.
    if (className == QLatin1String(frmMain::staticMetaObject.className()))
        return new MenuWindowAccessible(static_cast<QWidget*>(object));
    if (auto* label = qobject_cast<QLabel*>(object); label && label->objectName() == QLatin1String("preview"))
        return new PreviewAccessible(label);
    if (auto* caption = qobject_cast<ItemCaption*>(object)) return new ItemAccessible(caption);
    if (auto* label = qobject_cast<QLabel*>(object); label && label->objectName() == StatusAccessible::kObjectName)
        return new StatusAccessible(label);
    return nullptr;
}

}  // namespace

void installMenuAccessibility() {
    // The function-local static runs the lambda once, so later calls do not install the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(menuInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace qv::menu

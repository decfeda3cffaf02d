#include "menu/gui/MenuAccessibility.h"

#include <QAccessible>
#include <QLabel>

#include "menu/gui/ItemAccessible.h"
#include "menu/gui/ItemCaption.h"
#include "menu/gui/StatusAccessible.h"

namespace qv::menu {
namespace {

QAccessibleInterface* menuInterface(const QString&, QObject* object) {
    if (auto* caption = qobject_cast<ItemCaption*>(object)) return new ItemAccessible(caption);
    if (auto* label = qobject_cast<QLabel*>(object); label && label->objectName() == StatusAccessible::kObjectName)
        return new StatusAccessible(label);
    return nullptr;
}

}  // namespace

void installMenuAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(menuInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace qv::menu

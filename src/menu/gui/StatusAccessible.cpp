/*
 * Reports the status line label to assistive tools as a status bar whose name is its text with
 * whitespace simplified.
 */
#include "menu/gui/StatusAccessible.h"

#include <QLabel>

namespace qv::menu {

StatusAccessible::StatusAccessible(QLabel* statusLine) : QAccessibleWidget(statusLine, QAccessible::StatusBar) {}

QString StatusAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text().simplified();
    return QAccessibleWidget::text(t);
}

}  // namespace qv::menu

/*
 * Gives the menu window an accessibility tree of only what it shows. exposed rebuilds the list
 * from the window's direct children on each call, so childCount, child and indexOfChild agree
 * while nothing changes between calls. PreviewAccessible names the preview after the hovered
 * item's caption.
 */
#include "menu/gui/MenuWindowAccessible.h"

#include <QLabel>

#include "menu/gui/ItemCaption.h"
#include "menu/gui/frmMain.h"

namespace qv::menu {

QList<QWidget*> MenuWindowAccessible::exposed() const {
    QList<QWidget*> shown;
    const auto* window = static_cast<const frmMain*>(widget());
    for (QObject* object : window->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Non-widgets, top-level windows, controls hidden relative to the window and zero-size
        // controls are dropped. Icons, info labels and "eButton" match none of the tests below, so
        // they stay out.
        if (!child || child->isWindow() || !child->isVisibleTo(widget()) || child->size().isEmpty()) continue;
        if (qobject_cast<ItemCaption*>(child)) {
            shown.append(child);
            continue;
        }
        const QString name = child->objectName();
        const auto* label = qobject_cast<QLabel*>(child);
        if (name == "aboutLabel" && label && !label->text().trimmed().isEmpty()) shown.append(child);
        else if (name == "statusLine") shown.append(child);
        else if (name == "preview" && label && !label->pixmap().isNull()) shown.append(child);
    }
    return shown;
}

int MenuWindowAccessible::childCount() const { return static_cast<int>(exposed().size()); }

QAccessibleInterface* MenuWindowAccessible::child(int index) const {
    const QList<QWidget*> shown = exposed();
    if (index < 0 || index >= shown.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(shown[index]);
}

int MenuWindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) return -1;
    // A child that is not in the current list gives -1.
    return static_cast<int>(exposed().indexOf(qobject_cast<QWidget*>(child->object())));
}

QString PreviewAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    const auto* window = static_cast<const frmMain*>(widget()->parentWidget());
    const int hovered = window->state().hoverIndex;
    if (hovered == frmMain::kNoItem) return QStringLiteral("Preview");
    // The caption is found by its object name "eLabel<n>"; simplified folds its line breaks into
    // single spaces.
    const QString caption = window->findChild<QLabel*>("eLabel" + QString::number(hovered))->text().simplified();
    return QStringLiteral("Preview: ") + caption;
}

}  // namespace qv::menu

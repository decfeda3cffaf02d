#pragma once
// What a screen reader meets in the menu window: the shown items (named
// buttons), the about text and the preview picture when they show anything,
// and the status line. Unused item slots, hidden info labels, the icons
// (their caption names them already) and the control that makes Esc close
// the window are left out of the tree.
#include <QAccessibleWidget>

namespace qv::menu {

class MenuWindowAccessible : public QAccessibleWidget {
public:
    explicit MenuWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QWidget*> exposed() const;
};

// The preview picture: an image named after the hovered item.
class PreviewAccessible : public QAccessibleWidget {
public:
    explicit PreviewAccessible(QWidget* preview) : QAccessibleWidget(preview, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override;
};

}  // namespace qv::menu

#pragma once
// What a screen reader sees of a menu item: a button named by its caption,
// described by its info text, focused where the keyboard is, pressable
// unless greyed.
#include <QAccessibleWidget>

namespace qv::menu {

class ItemCaption;

class ItemAccessible : public QAccessibleWidget {
public:
    explicit ItemAccessible(ItemCaption* caption);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    ItemCaption* caption() const;
};

}  // namespace qv::menu

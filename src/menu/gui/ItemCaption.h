#pragma once
// An item's caption: the control that stands for the item, to the keyboard
// focus and to screen readers (a button named by the caption, described by
// the item's info text).
#include <QLabel>

namespace qv::menu {

class ItemCaption : public QLabel {
    Q_OBJECT
public:
    ItemCaption(int index, QLabel* info, QWidget* parent);

    int index() const { return index_; }
    QString infoText() const;

    // The window keeps the keyboard focus itself and marks the item it is
    // on; assistive technology is told when that changes.
    bool hasKeyboardFocus() const { return keyboardFocus_; }
    void setKeyboardFocus(bool on);

signals:
    // Pressed through assistive technology.
    void activated(int index);

private:
    int index_;
    QLabel* info_;
    bool keyboardFocus_ = false;
};

}  // namespace qv::menu

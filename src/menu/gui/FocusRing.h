#pragma once
// The keyboard focus ring: a dotted black-and-white frame (visible on any
// background) drawn just outside the focused item, so the item's own pixels
// never change. It takes no mouse input.
#include <QWidget>

namespace qv::menu {

class FocusRing : public QWidget {
public:
    static constexpr int kMargin = 2;  // between the item and the ring

    explicit FocusRing(QWidget* parent);
    void surround(const QRect& itemArea);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv::menu

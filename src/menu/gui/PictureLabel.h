#pragma once
// A picture control: a label that shows its picture unchanged when it is
// disabled (a greyed item's icon takes no hover or click, but its picture is
// not greyed), and smoothly scaled on a high-density screen.
#include <QLabel>

namespace qv::menu {

class PictureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv::menu

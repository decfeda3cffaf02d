#pragma once
// The menu window's persistent background: its colour, its picture and the
// status band in the info colour, drawn in that order.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <optional>

class QPainter;
class QRect;

namespace qv::menu {

class MenuBackground {
public:
    void setColor(QColor color) {
        color_ = color;
        band_.reset();  // a new background colour clears what was drawn
    }
    void setPicture(QPixmap picture) { picture_ = std::move(picture); }
    void setBand(QColor color) { band_ = color; }

    const QPixmap& picture() const { return picture_; }
    // Above one pixel per point the picture is smoothly scaled; at one it
    // is drawn pixel for pixel.
    void draw(QPainter& p, const QRect& area) const;
    // At one pixel per point, the window's size.
    QImage render(int width, int height) const;

private:
    QColor color_{Qt::white};
    QPixmap picture_;
    std::optional<QColor> band_;
};

}  // namespace qv::menu

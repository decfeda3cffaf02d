/*
 * A widget placed by surround over the item area, grown by kMargin on each side, that paints a
 * one-pixel white rectangle overlaid with a black dotted one.
 */
#include "menu/gui/FocusRing.h"

#include <QPainter>

namespace qv::menu {

FocusRing::FocusRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void FocusRing::surround(const QRect& itemArea) {
    setGeometry(itemArea.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    // Raising it puts the ring above the sibling item controls it overlaps.
    raise();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The rectangle is shrunk by one so that its right and bottom edges fall inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(frame);
}

}  // namespace qv::menu

#include "menu/gui/PictureLabel.h"

#include <QPainter>
#include <QStyle>

namespace qv::menu {

void PictureLabel::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap();
    // On a screen with more pixels per point than the picture has, it is
    // drawn smoothly scaled; at the picture's own ratio pixel for pixel.
    const bool scaled = devicePixelRatioF() != picture.devicePixelRatio();
    if (picture.isNull() || (isEnabled() && !scaled)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    if (hasScaledContents()) painter.drawPixmap(contentsRect(), picture);
    else style()->drawItemPixmap(&painter, contentsRect(), alignment(), picture);
}

}  // namespace qv::menu

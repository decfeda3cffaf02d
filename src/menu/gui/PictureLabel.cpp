#include "menu/gui/PictureLabel.h"

#include <QPainter>
#include <QStyle>

namespace qv::menu {

void PictureLabel::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap();
    if (isEnabled() || picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (hasScaledContents()) painter.drawPixmap(contentsRect(), picture);
    else style()->drawItemPixmap(&painter, contentsRect(), alignment(), picture);
}

}  // namespace qv::menu

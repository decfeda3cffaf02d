/*
 * Paints the 32×32 icon on a transparent pixmap: an outlined blue disc, a white dot at its centre,
 * and a yellow rectangle drawn last over the upper right.
 */
#include "platform/gui/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace qv {

QIcon programIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 90), 1));
    p.setBrush(QColor(70, 110, 200));
    p.drawEllipse(1, 1, 30, 30);
    p.setBrush(Qt::white);
    p.drawEllipse(12, 12, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawRect(20, 4, 10, 13);
    p.end();
    return QIcon(pixmap);
}

}  // namespace qv

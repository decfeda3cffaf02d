/*
 * Paints the background in layers: the fill colour, the picture at the top-left corner, then each
 * status band piece from ItemLayout filled out to kBandRightX.
 */
#include "menu/gui/MenuBackground.h"

#include <QPainter>

#include "script/ItemLayout.h"

namespace qv::menu {

void MenuBackground::draw(QPainter& p, const QRect& area) const {
    // Smoothing is on only for a device whose pixel ratio is not exactly 1.
    p.setRenderHint(QPainter::SmoothPixmapTransform, p.device()->devicePixelRatioF() != 1.0);
    p.fillRect(area, color_);
    if (!picture_.isNull()) p.drawPixmap(0, 0, picture_);
    if (band_)
        for (const BandPiece& piece : statusBandPieces())
            p.fillRect(QRect(QPoint(piece.fromX, piece.firstRow), QPoint(kBandRightX, piece.lastRow)), *band_);
}

QImage MenuBackground::render(int width, int height) const {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    draw(p, image.rect());
    return image;
}

}  // namespace qv::menu

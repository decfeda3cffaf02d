/*
 * Builds a Qt font from a TextStyle's family, pixel size and boldness, and measures a text's
 * displayed form with tabs expanded.
 */
#include "menu/gui/TextMeasure.h"

#include <QFontMetrics>
#include <QRect>

#include "platform/gui/DisplayText.h"

namespace qv::menu {

QFont fontOf(const TextStyle& style) {
    QFont font(QString::fromLatin1(style.family));
    font.setPixelSize(style.pixels);
    font.setBold(style.bold);
    return font;
}

int textWidthIn(const std::string& text, const TextStyle& style) {
    return QFontMetrics(fontOf(style)).boundingRect(QRect(), Qt::TextExpandTabs, displayText(text)).width();
}

}  // namespace qv::menu

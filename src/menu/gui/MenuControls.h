#pragma once
// The menu window's controls: the fonts and label factories, and the 97
// controls themselves (an icon, caption and info label per item slot, the
// about label, the status line, the preview, the no-preview store and the
// hidden Esc button), made once when the window is built.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

namespace qv::menu {

class frmMain;

QFont arialBold(int pixels);
QFont labelFont();
QLabel* setUpLabel(QLabel* label, QRect geometry, QColor textColor, const QFont& font, bool autoSize);
// Sets a label's text; a label that sizes itself takes its text's size.
void setCaption(QLabel* label, const QString& caption);
QLabel* makeImage(QWidget* parent, QRect geometry);

// Makes the window's controls, watched by its event filter.
void buildMenuControls(frmMain& window);

}  // namespace qv::menu

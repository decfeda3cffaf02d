#include "menu/gui/MenuControls.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>

#include "menu/gui/ItemCaption.h"
#include "menu/gui/PictureLabel.h"
#include "menu/gui/StatusAccessible.h"
#include "menu/gui/frmMain.h"

namespace qv::menu {
namespace {

QColor grayText() { return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }

}  // namespace

QFont arialBold(int pixels) {
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

QFont labelFont() {
    QFont font("Liberation Sans");
    font.setPixelSize(11);
    return font;
}

QLabel* setUpLabel(QLabel* label, QRect geometry, QColor textColor, const QFont& font, bool autoSize) {
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMouseTracking(true);
    // The text colour of an enabled label; a disabled (greyed) one draws in
    // the system's grey-text colour, whatever colour the script sets.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, textColor);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, textColor);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grayText());
    label->setPalette(palette);
    label->setProperty("autoSize", autoSize);
    return label;
}

void setCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    if (label->property("autoSize").toBool()) label->adjustSize();
}

QLabel* makeImage(QWidget* parent, QRect geometry) {
    auto* image = new PictureLabel(parent);
    image->setGeometry(geometry);
    image->setMouseTracking(true);
    return image;
}

void buildMenuControls(frmMain& window) {
    window.eButton = new QPushButton(&window);
    window.eButton->setFocusPolicy(Qt::NoFocus);
    window.eButton->setGeometry(-20, -20, 9, 13);
    QObject::connect(window.eButton, &QPushButton::clicked, &window, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, window.eButton, &QPushButton::click);

    for (int i = 0; i < frmMain::kItemSlots; ++i) {
        window.eInfoLabel[i] = setUpLabel(new QLabel(&window), {64, 318, 3, 13}, Qt::black, labelFont(), true);
        auto* caption = new ItemCaption(i, window.eInfoLabel[i], &window);
        window.eLabel[i] = setUpLabel(caption, {48, 300, 6, 18}, Qt::black, arialBold(16), true);
        window.eImage[i] = makeImage(&window, {16, 300, 32, 32});
        window.eInfoLabel[i]->hide();
        window.eImage[i]->hide();
        if (i > 0) window.eLabel[i]->hide();
        QObject::connect(caption, &ItemCaption::activated, &window, &frmMain::RunItem);
    }
    window.eLabel[frmMain::kAboutLabel] = setUpLabel(new QLabel(&window), {8, 8, 6, 17}, Qt::white, arialBold(15), true);
    window.eLabel[frmMain::kStatusLine] = setUpLabel(new QLabel(&window), {328, 368, 265, 28}, Qt::black, labelFont(), false);
    window.eLabel[frmMain::kStatusLine]->setObjectName(StatusAccessible::kObjectName);
    window.eLabel[frmMain::kStatusLine]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    window.eLabel[frmMain::kStatusLine]->setWordWrap(true);
    window.eLabel[frmMain::kStatusLine]->setAutoFillBackground(true);
    window.eImage[frmMain::kPreview] = makeImage(&window, {353, 177, 240, 180});
    window.eImage[frmMain::kPreview]->setScaledContents(true);
    window.eImage[frmMain::kNoPreviewStore] = makeImage(&window, {560, 8, 33, 33});
    window.eImage[frmMain::kNoPreviewStore]->hide();
    for (QLabel* control : window.eLabel) control->installEventFilter(&window);
    for (QLabel* control : window.eImage) control->installEventFilter(&window);
    for (QLabel* control : window.eInfoLabel) control->installEventFilter(&window);
}

}  // namespace qv::menu

/*
 * Draws the unpacking progress window: frmInit holds a label and a ProgressBox, and progress()
 * gives the extractor three callbacks that create and show the window, draw the bar, and destroy
 * it through the caller's holder.
 */
#include "menu/gui/frmInit.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "menu/MenuTexts.h"
#include "menu/gui/KitTranslation.h"
#include "platform/gui/ProgramIcon.h"

namespace qv::menu {

void ProgressBox::setBar(int x) {
    bar_ = x;
    repaint();
}

void ProgressBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    // The bar covers x+1 pixels from the left, 14 high; at 0 nothing is drawn, and at 200 it
    // covers 201 of the box's 204.
    if (bar_ > 0) p.fillRect(QRect(0, 0, bar_ + 1, 14), palette().color(QPalette::Highlight));
}

frmInit::frmInit(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString::fromStdString(kitText(kText120InitCaption)));
    setWindowIcon(programIcon());
    setFixedSize(218, 48);
    ePic = new ProgressBox(this);
    ePic->setGeometry(8, 24, 204, 17);
    eLabel = new QLabel(QString::fromStdString(kitText(kText121Preparing)), this);
    eLabel->setGeometry(8, 8, 201, 17);
    eLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmInit::drawBar(int x) {
    ePic->setBar(x);
    // Handles pending events, such as the window's showing and input, while the caller keeps the
    // thread.
    QApplication::processEvents();
}

PackageExtractor::Progress frmInit::progress(std::unique_ptr<frmInit>& holder) {
    // holder is captured by reference, so it must outlive the Progress returned.
    return {[&holder] {
                holder = std::make_unique<frmInit>();
                holder->show();
            },
            [&holder](int x) { holder->drawBar(x); }, [&holder] { holder.reset(); }};
}

}  // namespace qv::menu

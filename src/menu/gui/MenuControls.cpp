/*
 * Builds the menu window's fixed set of controls once, and maps an event's object back to the
 * control it reached. buildMenuControls makes the hidden close button with its Esc shortcut, an
 * info label, caption and icon for each slot, and the side controls, then installs the window as
 * event filter on each of them. The label helpers keep the colour and sizing rules that page
 * changes rely on later.
 */
#include "menu/gui/MenuControls.h"

#include "menu/gui/TextMeasure.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>

#include "menu/gui/FocusRing.h"
#include "menu/gui/ItemCaption.h"
#include "menu/gui/PictureLabel.h"
#include "menu/gui/StatusAccessible.h"
#include "menu/gui/frmMain.h"

namespace qv::menu {
namespace {

// Read from the application palette each time a label is set up.
QColor grayText() { return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }

template <typename Control>
Control* named(Control* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

}  // namespace

QLabel* setUpLabel(QLabel* label, QRect geometry, QColor textColor, const QFont& font, bool autoSize) {
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMouseTracking(true);
    // A disabled (greyed) label draws in the system's grey-text colour,
    // whatever colour the script sets.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grayText());
    label->setPalette(palette);
    setTextColor(label, textColor);
    // Stored as a dynamic property, which setCaption reads to decide whether the label resizes to
    // its text.
    label->setProperty("autoSize", autoSize);
    return label;
}

void setTextColor(QLabel* label, QColor color) {
    // Only the Active and Inactive groups change, so the Disabled grey set in setUpLabel still
    // applies to a greyed label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    label->setPalette(palette);
}

// A caption in a right-to-left script (Hebrew, Arabic) reads in its own
// direction: its first strong character sets the label's, as a text editor
// would (a trailing "!" goes to its left end, a fixed-width label's text to
// its right edge).
void setCaption(QLabel* label, const QString& caption) {
    label->setLayoutDirection(caption.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    label->setText(caption);
    // A self-sizing label takes its new text's size here; the status line is not self-sizing, so
    // it keeps its box and wraps.
    if (label->property("autoSize").toBool()) label->adjustSize();
}

QLabel* makeImage(QWidget* parent, QRect geometry) {
    auto* image = new PictureLabel(parent);
    image->setGeometry(geometry);
    image->setMouseTracking(true);
    return image;
}

ControlHit MenuControls::hit(const QObject* object) const {
    using Part = ControlHit::Part;
    // Scans all kMaxItems slots and then the side controls; an object that is none of them gives
    // Part::None with slot -1.
    for (int i = 0; i < kMaxItems; ++i) {
        const ItemSlot& item = items[static_cast<size_t>(i)];
        if (object == item.eLabel) return {Part::Caption, i};
        if (object == item.eImage) return {Part::Icon, i};
        if (object == item.eInfoLabel) return {Part::Info, i};
    }
    if (object == aboutLabel) return {Part::About, -1};
    if (object == statusLine) return {Part::Status, -1};
    if (object == preview) return {Part::Preview, -1};
    return {};
}

MenuControls buildMenuControls(frmMain& window) {
    MenuControls c;
    c.eButton = named(new QPushButton(&window), "eButton");
    c.eButton->setFocusPolicy(Qt::NoFocus);
    // At (-20,-20) with a 9 by 13 size it lies wholly outside the window and cannot be clicked;
    // Esc reaches it only through the shortcut below.
    c.eButton->setGeometry(-20, -20, 9, 13);
    c.eButton->setAccessibleName("Close");  // out of the tree all the same (MenuWindowAccessible)
    QObject::connect(c.eButton, &QPushButton::clicked, &window, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, c.eButton, &QPushButton::click);

    for (int i = 0; i < kMaxItems; ++i) {
        ItemSlot& item = c.items[static_cast<size_t>(i)];
        const QString n = QString::number(i);
        item.eInfoLabel = named(new QLabel(&window), "eInfoLabel" + n);
        // Each slot's info label is made before its caption because the ItemCaption constructor
        // takes it; PageView::applyLayout later moves all three controls into place.
        setUpLabel(item.eInfoLabel, {64, 318, 3, kInfoHeight}, Qt::black, fontOf(kLabelStyle), true);
        item.eLabel = named(new ItemCaption(i, item.eInfoLabel, &window), "eLabel" + n);
        setUpLabel(item.eLabel, {48, 300, 6, kCaptionHeight}, Qt::black, fontOf(kCaptionStyle), true);
        item.eImage = named(makeImage(&window, {16, 300, kIconSize, kIconSize}), "eImage" + n);
        item.eInfoLabel->hide();
        item.eImage->hide();
        // Only slot 0's caption starts visible until a page's layout shows or hides each slot.
        if (i > 0) item.eLabel->hide();
        QObject::connect(item.eLabel, &ItemCaption::activated, &window, &frmMain::RunItem);
    }
    c.aboutLabel = named(new QLabel(&window), "aboutLabel");
    setUpLabel(c.aboutLabel, {8, 8, 6, kAboutLineHeight}, Qt::white, fontOf(kAboutStyle), true);
    c.statusLine = named(new QLabel(&window), StatusAccessible::kObjectName);
    // The status line is fixed at 265 by 28 and not self-sizing, so its text wraps right-aligned;
    // autoFillBackground paints its palette's Window colour, which PageView::setInfoBackColor
    // sets.
    setUpLabel(c.statusLine, {328, 368, 265, 28}, Qt::black, fontOf(kLabelStyle), false);
    c.statusLine->setAlignment(Qt::AlignRight | Qt::AlignTop);
    c.statusLine->setWordWrap(true);
    c.statusLine->setAutoFillBackground(true);
    c.preview = named(makeImage(&window, {353, 177, kPreviewWidth, kPreviewHeight}), "preview");
    c.preview->setScaledContents(true);
    // Never shown: it holds the no-preview picture that PageView::applyKeys also puts in the
    // preview.
    c.noPreviewStore = named(makeImage(&window, {560, 8, 33, 33}), "noPreviewStore");
    c.noPreviewStore->hide();
    // Every control reports to the window's event filter, which can resolve it with hit.
    for (const ItemSlot& item : c.items)
        for (QLabel* control : {static_cast<QLabel*>(item.eLabel), item.eImage, item.eInfoLabel})
            control->installEventFilter(&window);
    for (QLabel* control : {c.aboutLabel, c.statusLine, c.preview, c.noPreviewStore}) control->installEventFilter(&window);
    c.focusRing = new FocusRing(&window);
    return c;
}

}  // namespace qv::menu

/*
 * Applies a page from the script to the window's controls, background and shared MenuState.
 * applyKeys changes only what the page's keys set and leaves everything else as it was.
 * applyLayout goes through every slot, placing the page's items and hiding the rest. Each picture
 * takes its own budget place in PageImages, so replacing or hiding it returns its pixels.
 */
#include "menu/gui/PageView.h"

#include <QPalette>

#include "script/ColorNames.h"
#include "menu/gui/ItemCaption.h"
#include "menu/gui/PictureLoader.h"
#include "platform/gui/DisplayText.h"
#include "platform/gui/ProgramIcon.h"

namespace qv::menu {
namespace {

// The alpha channel is left at QColor's default, which is opaque.
QColor toQColor(int32_t c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

}  // namespace

void PageView::setInfoBackColor(int32_t color) {
    // Kept in the state so that showBand later draws the band in the same colour as the status
    // line's fill.
    state_.infoBackColor = color;
    QPalette palette = controls_.statusLine->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    controls_.statusLine->setPalette(palette);
}

void PageView::showBand() { background_.setBand(toQColor(state_.infoBackColor)); }

void PageView::applyKeys(const PageKeys& keys, music::MusicControl* music) {
    // Qt puts the program's name in an empty caption; a blank keeps it empty.
    if (keys.title) window_.setWindowTitle(keys.title->empty() ? QStringLiteral(" ") : displayText(*keys.title));
    if (keys.titleIconFile) {
        // The program's icon is set first, so a title icon that fails to load leaves that icon in
        // place rather than the earlier page's.
        window_.setWindowIcon(programIcon());
        if (auto shown = pictures_.get(*keys.titleIconFile, PictureBudget::TitleIcon, titleIconFit()))
            window_.setWindowIcon(QIcon(*shown));
    }
    if (keys.backPictureFile)
        background_.setPicture(pictures_.get(*keys.backPictureFile, PictureBudget::Background, backgroundFit()).value_or(QPixmap()));
    // setColor also drops the band; it stays hidden until showBand runs again.
    if (keys.backColor) background_.setColor(toQColor(*keys.backColor));
    if (keys.backPictureFile || keys.backColor) window_.update();
    if (keys.aboutText) setCaption(controls_.aboutLabel, displayText(*keys.aboutText));
    if (keys.aboutColor) setTextColor(controls_.aboutLabel, toQColor(*keys.aboutColor));
    if (keys.infoBackColor) setInfoBackColor(*keys.infoBackColor);
    if (keys.infoForeColor) setTextColor(controls_.statusLine, toQColor(*keys.infoForeColor));
    if (keys.itemColor)
        for (const ItemSlot& item : controls_.items) {
            setTextColor(item.eLabel, toQColor(*keys.itemColor));
            setTextColor(item.eInfoLabel, toQColor(*keys.itemColor));
        }
    if (keys.alignMode) state_.itemAlignMode = *keys.alignMode;
    if (keys.noPreviewFile) {
        const auto shown = pictures_.get(*keys.noPreviewFile, PictureBudget::NoPreview, previewFit(previewPixels_()));
        controls_.noPreviewStore->setPixmap(shown.value_or(QPixmap()));
        controls_.preview->setPixmap(shown.value_or(QPixmap()));
        // Records whether a no-preview picture actually loaded.
        state_.noPreviewSet = shown.has_value();
    }
    if (keys.crossFade && music) music->SetCrossFade(*keys.crossFade);
    if (keys.statusText) {
        state_.restingText = "\r" + *keys.statusText;  // where an item's status text stands
        // Shown at once only while no item is hovered.
        if (state_.hoverIndex == kNoItemIndex) setCaption(controls_.statusLine, displayText(state_.restingText));
    }
}

void PageView::applyLayout(const PageLayout& page) {
    state_.itemCount = page.itemCount;
    controls_.aboutLabel->setVisible(page.showSide);
    controls_.preview->setVisible(page.showSide);
    for (size_t i = 0; i < controls_.items.size(); ++i) {
        const ItemSlot& slot = controls_.items[i];
        // Slots from itemCount on count as unused.
        const ItemView* item = i < static_cast<size_t>(page.itemCount) ? &page.items[i] : nullptr;
        if (!item || !item->shown) {
            slot.eImage->hide();
            slot.eImage->setPixmap(QPixmap());  // its pixels go back to the page's budget
            pictures_.release(PictureBudget::FirstIcon + static_cast<int>(i));
            slot.eLabel->hide();
            continue;
        }
        setCaption(slot.eLabel, displayText(item->caption));
        setCaption(slot.eInfoLabel, displayText(item->info));
        state_.itemStatusText[i] = item->statusText;
        state_.itemCommand[i] = item->command;
        state_.itemPreviewFile[i] = item->previewFile;

        // Slot i uses budget place FirstIcon + i (slot 3 uses FirstIcon + 3), so a slot's icon
        // replaces only its own count.
        const auto icon = pictures_.get(item->iconFile, PictureBudget::FirstIcon + static_cast<int>(i), iconFit());
        slot.eImage->setPixmap(icon.value_or(QPixmap()));
        // An empty iconFile yields an empty pixmap that still has a value: the label keeps its old
        // size and is still made visible below.
        if (icon && !icon->isNull()) slot.eImage->resize(icon->size());
        slot.eImage->move(item->icon.x, item->icon.y);
        slot.eLabel->move(item->captionAt.x, item->captionAt.y);
        slot.eInfoLabel->move(item->infoAt.x, item->infoAt.y);
        slot.eImage->setVisible(icon.has_value());
        slot.eLabel->show();
        // A greyed item's caption draws in the Disabled grey set by setUpLabel, while PictureLabel
        // keeps its icon ungreyed.
        slot.eLabel->setEnabled(item->enabled);
        slot.eImage->setEnabled(item->enabled);
    }
}

}  // namespace qv::menu

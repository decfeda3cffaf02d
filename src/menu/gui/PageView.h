#pragma once
// A page put on the menu window: its keys (title, pictures, colours, texts,
// the music's cross-fade) and its items' layout applied to the window's
// controls, with the page's pictures taken from its store and budget.
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "menu/MenuPage.h"
#include "menu/MenuState.h"
#include "menu/gui/MenuBackground.h"
#include "menu/gui/MenuControls.h"
#include "menu/gui/PageImages.h"
#include "music/MusicControl.h"

namespace qv::menu {

class PageView {
public:
    // All borrowed from the window, which outlives this; previewPixels: the
    // preview box in device pixels.
    PageView(QWidget& window, MenuControls& controls, MenuState& state, MenuBackground& background, PageImages& pictures,
             std::function<QSize()> previewPixels)
        : window_(window), controls_(controls), state_(state), background_(background), pictures_(pictures),
          previewPixels_(std::move(previewPixels)) {}

    void applyKeys(const PageKeys& keys, music::MusicControl* music);
    void applyLayout(const PageLayout& page);
    void setInfoBackColor(int32_t color);
    // The status band of the background in the page's info colour.
    void showBand();

private:
    QWidget& window_;
    MenuControls& controls_;
    MenuState& state_;
    MenuBackground& background_;
    PageImages& pictures_;
    std::function<QSize()> previewPixels_;
};

}  // namespace qv::menu

#pragma once
// The pictures the window shows at once, by place (background, title icon,
// no-preview picture, icons): each taken from those decoded ahead (by the
// preview, off the window's thread) or decoded here, and counted in the
// page's budget either way; a picture over the budget is not shown.
#include <QPixmap>
#include <optional>
#include <string>

#include "menu/PictureBounds.h"
#include "menu/gui/PagePictures.h"
#include "menu/gui/PictureLoader.h"
#include "platform/StopToken.h"

namespace qv::menu {

class PageImages {
public:
    void setStop(StopToken stop) { stop_ = std::move(stop); }

    // The picture for its place, or nothing (missing, refused, over budget).
    std::optional<QPixmap> get(const std::string& path, int place, const PictureFit& fit);
    // Its place holds no picture any more: its pixels go back to the budget.
    void release(int place) { budget_.release(place); }
    // Where pictures decoded ahead are put.
    PictureStore& ahead() { return ahead_; }

private:
    PictureBudget budget_;
    PictureStore ahead_;
    StopToken stop_;
};

}  // namespace qv::menu

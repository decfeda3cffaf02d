#pragma once
// The page's pictures, the one object the window asks for them: those it
// shows at once, by place (background, title icon, no-preview picture,
// icons), each taken from those decoded ahead (by the preview, off the
// window's thread) or decoded here, and counted in the page's budget either
// way (a picture over the budget is not shown); and the page's previews,
// decoded on a thread of their own (PreviewCache).
#include <QPixmap>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menu/PictureBounds.h"
#include "menu/gui/PagePictures.h"
#include "menu/gui/PictureLoader.h"
#include "menu/gui/PreviewCache.h"
#include "platform/StopToken.h"

namespace qv::menu {

class PageImages {
public:
    // previewReady: told on the window's thread that a preview asked for is decoded.
    PageImages(StopToken stop, std::function<void(const std::string& file)> previewReady)
        : stop_(stop), previews_(std::move(stop), std::move(previewReady)) {}


    // The picture for its place, or nothing (missing, refused, over budget).
    std::optional<QPixmap> get(const std::string& path, int place, const PictureFit& fit);
    // Its place holds no picture any more: its pixels go back to the budget.
    void release(int place) { budget_.release(place); }
    // Where pictures decoded ahead are put.
    PictureStore& ahead() { return ahead_; }

    // The page's previews (paths, in item order), decoded to fit shownSize.
    void setPreviews(const std::vector<std::string>& files, QSize shownSize) { previews_.setPage(files, shownSize); }
    PreviewCache::Found preview(const std::string& file, QImage* image) { return previews_.find(file, image); }

private:
    PictureBudget budget_;
    PictureStore ahead_;
    StopToken stop_;
    PreviewCache previews_;
};

}  // namespace qv::menu

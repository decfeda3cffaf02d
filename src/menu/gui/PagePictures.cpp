/*
 * Lists the pictures of a run of pages with the fit each is decoded to, and keeps pictures decoded
 * ahead for the window to take. picturesOfPages carries the layout mode each page ends in over to
 * the next section. PictureStore guards its map with a mutex, so a decoding thread can put while
 * the window takes.
 */
#include "menu/gui/PagePictures.h"

#include <utility>


namespace qv::menu {

std::vector<PagePicture> picturesOfPages(const std::string& script, const std::vector<std::string>& sections, int mode,
                                         std::string_view tempFolder, QSize previewPixels) {
    std::vector<PagePicture> pictures;
    const auto add = [&](const std::optional<std::string>& path, PictureFit fit) {
        // Absent and empty paths are skipped.
        if (path && !path->empty()) pictures.push_back({*path, fit});
    };
    for (const std::string& section : sections) {
        const PageRead page = readPage(script, section, mode, tempFolder);
        if (!page.found()) continue;
        add(page.keys.titleIconFile, titleIconFit());
        add(page.keys.backPictureFile, backgroundFit());
        add(page.keys.noPreviewFile, previewFit(previewPixels));
        mode = page.mode;
        if (!page.layout) continue;
        // The loop is bounded by both itemCount and the items vector's size, and it adds icons of
        // shown items only.
        for (int i = 0; i < page.layout->itemCount && i < static_cast<int>(page.layout->items.size()); ++i)
            if (const ItemView& item = page.layout->items[static_cast<size_t>(i)]; item.shown) add(item.iconFile, iconFit());
    }
    return pictures;
}

PictureStore::Key PictureStore::keyOf(const std::string& path, const PictureFit& fit) {
    // The key holds all three fit sizes, so one file wanted at two fits gives two entries.
    return {path,
            fit.clip.width(),      fit.clip.height(),      fit.stretchTo.width(),
            fit.stretchTo.height(), fit.fitWithin.width(), fit.fitWithin.height()};
}

void PictureStore::put(const PagePicture& picture, std::optional<QImage> image) {
    std::lock_guard lock(mutex_);
    // An empty image is stored too, so take can tell "decoded ahead, no picture" (inner nullopt)
    // from "not decoded ahead" (outer nullopt); a second put for a key replaces the first.
    images_[keyOf(picture.path, picture.fit)] = std::move(image);
}

std::optional<std::optional<QImage>> PictureStore::take(const std::string& path, const PictureFit& fit) {
    std::lock_guard lock(mutex_);
    const auto it = images_.find(keyOf(path, fit));
    if (it == images_.end()) return std::nullopt;
    std::optional<QImage> image = std::move(it->second);
    // Erased on take, so each entry is used at most once.
    images_.erase(it);
    return image;
}

void PictureStore::clear() {
    std::lock_guard lock(mutex_);
    images_.clear();
}

}  // namespace qv::menu

#include "menu/gui/PagePictures.h"

#include <utility>

#include "menu/MenuScript.h"

namespace qv::menu {

std::vector<PagePicture> picturesOfPages(const std::string& script, const std::vector<std::string>& sections, int mode,
                                         std::string_view tempFolder, QSize previewPixels) {
    std::vector<PagePicture> pictures;
    const auto add = [&](const std::optional<std::string>& path, PictureFit fit) {
        if (path && !path->empty()) pictures.push_back({*path, fit});
    };
    for (const std::string& section : sections) {
        const SectionRead read = readSection(script, section);
        if (!read.hasKeys()) continue;
        const PageKeys keys = readPageKeys(read.lines, tempFolder);
        add(keys.titleIconFile, titleIconFit());
        add(keys.backPictureFile, backgroundFit());
        add(keys.noPreviewFile, previewFit(previewPixels));
        if (keys.alignMode) mode = *keys.alignMode;
        if (read.status != SectionRead::Status::Complete) continue;
        const PageLayout layout = layoutPage(mode, keys.items, tempFolder);
        for (int i = 0; i < layout.itemCount && i < static_cast<int>(layout.items.size()); ++i)
            if (const ItemView& item = layout.items[static_cast<size_t>(i)]; item.shown) add(item.iconFile, iconFit());
    }
    return pictures;
}

PictureStore::Key PictureStore::keyOf(const std::string& path, const PictureFit& fit) {
    return {path,
            fit.clip.width(),      fit.clip.height(),      fit.stretchTo.width(),
            fit.stretchTo.height(), fit.fitWithin.width(), fit.fitWithin.height()};
}

void PictureStore::put(const PagePicture& picture, std::optional<QImage> image) {
    std::lock_guard lock(mutex_);
    images_[keyOf(picture.path, picture.fit)] = std::move(image);
}

std::optional<std::optional<QImage>> PictureStore::take(const std::string& path, const PictureFit& fit) {
    std::lock_guard lock(mutex_);
    const auto it = images_.find(keyOf(path, fit));
    if (it == images_.end()) return std::nullopt;
    std::optional<QImage> image = std::move(it->second);
    images_.erase(it);
    return image;
}

void PictureStore::clear() {
    std::lock_guard lock(mutex_);
    images_.clear();
}

}  // namespace qv::menu

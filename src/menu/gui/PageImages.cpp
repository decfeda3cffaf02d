#include "menu/gui/PageImages.h"

namespace qv::menu {

// A picture decoded ahead is taken as it is, within the budget like one
// decoded here.
std::optional<QPixmap> PageImages::get(const std::string& path, int place, const PictureFit& fit) {
    if (auto ahead = ahead_.take(path, fit)) {
        budget_.release(place);
        if (!*ahead) return std::nullopt;
        const QImage& image = **ahead;
        if (!budget_.take(place, static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height())))
            return std::nullopt;
        return QPixmap::fromImage(std::move(**ahead));
    }
    return loadPicture(path, {&budget_, place, fit, stop_});
}

}  // namespace qv::menu

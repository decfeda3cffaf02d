#pragma once
// The pictures a page shows and how much of each is seen: what the window
// decodes when it shows the page, and what the preview decodes ahead of a
// reload, off the window's thread, into a PictureStore the window then
// takes them from.
#include <QImage>
#include <QSize>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "menu/MenuPage.h"
#include "script/ItemLayout.h"
#include "menu/gui/PictureLoader.h"

namespace qv::menu {

inline constexpr QSize kClientSize{kWindowWidth, kWindowHeight};
inline constexpr int kTitleIconSide = 256;  // window managers show no larger

inline PictureFit backgroundFit() { return PictureFit::clippedTo(kClientSize); }
inline PictureFit iconFit() { return PictureFit::clippedTo(kClientSize); }
inline PictureFit titleIconFit() { return PictureFit::within({kTitleIconSide, kTitleIconSide}); }
inline PictureFit previewFit(QSize previewPixels) { return PictureFit::stretchedTo(previewPixels); }

struct PagePicture {
    std::string path;
    PictureFit fit;
};

// The pictures of the sections in order (as the window loads them: the
// defaults, then the page), starting from layout mode `mode`.
std::vector<PagePicture> picturesOfPages(const std::string& script, const std::vector<std::string>& sections, int mode,
                                         std::string_view tempFolder, QSize previewPixels);

// Pictures decoded ahead, by path and fit; safe to fill from another thread.
class PictureStore {
public:
    void put(const PagePicture& picture, std::optional<QImage> image);
    // The one decoded for this path and fit, taken out; nothing when none was.
    std::optional<std::optional<QImage>> take(const std::string& path, const PictureFit& fit);
    void clear();

private:
    using Key = std::tuple<std::string, int, int, int, int, int, int>;
    static Key keyOf(const std::string& path, const PictureFit& fit);
    std::mutex mutex_;
    std::map<Key, std::optional<QImage>> images_;
};

}  // namespace qv::menu

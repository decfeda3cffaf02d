#pragma once
// Loads a picture named by a script path, within the menu's picture bounds:
// the file's size and the header's pixels are judged before anything is
// decoded, and with a budget the picture must fit beside the others shown
// at once (counted in its place). An empty path gives an empty picture; a
// missing file, one that is no picture or one the bounds refuse gives
// nothing (a missing picture), and problem receives why.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string>

#include "menu/PictureBounds.h"

namespace qv::menu {

std::optional<QPixmap> loadPicture(const std::string& path, PictureBudget* budget = nullptr, int place = 0);
// The same decoding, without a window system: what the checker tries.
std::optional<QImage> decodePicture(const std::string& path, std::string* problem = nullptr,
                                    PictureBudget* budget = nullptr, int place = 0);

}  // namespace qv::menu

#pragma once
// Loads a picture named by a script path. An empty path gives an empty
// picture; a missing file or one that is no picture gives nothing.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string>

namespace qv::menu {

std::optional<QPixmap> loadPicture(const std::string& path);
// The same decoding, without a window system: what the checker tries.
std::optional<QImage> decodePicture(const std::string& path);

}  // namespace qv::menu

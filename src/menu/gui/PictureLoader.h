#pragma once
// Loads a picture named by a script path. An empty path gives an empty
// picture; a missing file or one that is no picture gives nothing.
#include <QPixmap>
#include <QString>
#include <optional>
#include <string>

namespace qv::menu {

std::optional<QPixmap> loadPicture(const std::string& path);

// Script text to display text: UTF-8 where the bytes are valid UTF-8, else
// each byte as one Latin-1 character; a carriage return breaks the line.
QString scriptText(const std::string& bytes);

}  // namespace qv::menu

#pragma once
// Bytes from a script or a file name, as text to show: UTF-8 where the bytes
// are valid UTF-8, else each byte as one Latin-1 character (never U+FFFD); a
// carriage return breaks the line.
#include <QString>
#include <string_view>

namespace qv {

QString displayText(std::string_view bytes);

}  // namespace qv

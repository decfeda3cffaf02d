#pragma once
// Whether a stored entry name may be written as a file of its own inside the
// extraction folder: 1 to 255 bytes, no folder separators, drive colons or
// control characters, and not "." or "..".
#include <string_view>

namespace qv::package {
bool isPlainFileName(std::string_view name);
}

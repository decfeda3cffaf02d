#pragma once
// Text helpers with ASCII-only case mapping: bytes of 0x80 and above pass
// unchanged, so UTF-8 scripts survive upper-casing.
#include <string>
#include <string_view>

namespace qv {

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Control characters and "\" shown as escapes, as "ls -b" shows names
// ("\n", "\t", "\033", "\\"), so a name cannot drive a terminal; other
// bytes, UTF-8 included, pass unchanged.
std::string escapeControls(std::string_view text);
// Drops leading and trailing spaces (character 32 only; a tab is ordinary).
std::string_view trimBlanks(std::string_view text);

}  // namespace qv

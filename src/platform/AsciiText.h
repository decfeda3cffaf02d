#pragma once
// Text helpers with ASCII-only case mapping: bytes of 0x80 and above pass
// unchanged, so UTF-8 scripts survive upper-casing.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Control characters and "\" shown as escapes, as "ls -b" shows names
// ("\n", "\t", "\033", "\\"), so a name cannot drive a terminal: the C0
// controls and DEL, the C1 controls written in UTF-8 (U+0080 to U+009F,
// "\302\233"), and bytes 0x80 to 0x9F outside UTF-8 (a terminal reading
// Latin-1 takes them as C1 controls). Other bytes, UTF-8 included, pass.
// Without escapeBackslash a "\" stays itself (a log line whose names were
// written for "\" folders): control bytes alone are escaped.
std::string escapeControls(std::string_view text, bool escapeBackslash = true);
// Drops leading and trailing spaces (character 32 only; a tab is ordinary).
std::string_view trimBlanks(std::string_view text);

// The candidate nearest to word (edits of one character, ASCII case
// ignored) when it is near enough to be a slip: at most one edit in four
// characters, and never the word itself. Empty: none is.
std::string_view closestWord(std::string_view word, const std::vector<std::string_view>& candidates);

}  // namespace qv

#pragma once
// How the values of menu script keys are read.
#include <optional>
#include <string>
#include <string_view>

#include "platform/CaseBlindPath.h"

namespace qv::menu {

// ITEMALIGNMODE: the number at the start (blanks skipped, a value without a
// number counts as 0); only 0, 1, 2, 4, 6, 7 and 8 are taken.
std::optional<int> parseAlignMode(std::string_view value);

// CROSSFADE: exactly "0" or "1" once trimmed.
std::optional<bool> parseCrossFade(std::string_view value);

// ABOUTTEXT: every "|" becomes a line break (a carriage return).
std::string aboutText(std::string_view value);

// The file rule: "#" + path is the path as written; anything else is a file
// of the unpacked package (tempFolder + text), or relative to the current
// folder when no package was unpacked. The name is resolved as script names
// are ("\\" as "/", case-blind): the path returned is the existing file's, or
// the name as written when nothing matches.
std::string applyFileRule(std::string_view value, std::string_view tempFolder);
// The same, many names through one resolver (each folder listed once); no
// resolver: the path as written, unresolved.
std::string applyFileRule(std::string_view value, std::string_view tempFolder, CaseBlindResolver* resolver);

// An item line's value as stored until the layout splits it.
inline std::string storedItemLine(std::string_view value) { return std::string(value) + "||||||"; }

}  // namespace qv::menu

#pragma once
// How the values of menu script keys are read.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// ITEMALIGNMODE: the number at the start (blanks skipped, a value without a
// number counts as 0); only the numbers of the layout modes are taken.
std::optional<int> parseAlignMode(std::string_view value);

// CROSSFADE: exactly "0" or "1" once trimmed.
std::optional<bool> parseCrossFade(std::string_view value);

// ABOUTTEXT: every "|" becomes a line break (a carriage return).
std::string aboutText(std::string_view value);

// An item line's value as stored until the layout splits it.
inline std::string storedItemLine(std::string_view value) { return std::string(value) + "||||||"; }

}  // namespace qv

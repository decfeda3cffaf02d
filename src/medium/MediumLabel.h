#pragma once
// The names a medium gives: the volume label of a disc image (ISO 9660
// allows up to 32 of the characters A-Z, 0-9 and "_") and the menu's file.
#include <optional>
#include <string>
#include <string_view>

namespace qv::medium {

inline constexpr size_t kMaxLabelLength = 32;
inline constexpr std::string_view kFallbackLabel = "QUVARO_MENU";

// From the script's file name up to its first dot: upper case, any other
// character as "_", cut to the limit; the fallback when nothing is left.
std::string labelFromScript(std::string_view scriptFile);

// A label given on the command line, in upper case; nothing when it is
// empty, too long or holds a character the format does not allow.
std::optional<std::string> checkedLabel(std::string_view label);

// The menu's file name as the creator derives it for "qvzpack SCRIPT /S" run
// in the script's folder; nothing for a name it cannot take.
std::optional<std::string> menuNameFor(std::string_view script);

}  // namespace qv::medium

#pragma once
// The file rule: where a file a script names is on this system.
#include <string>
#include <string_view>

#include "platform/CaseBlindPath.h"

namespace qv::menu {

// "#" + path is the path as written; anything else is a file of the unpacked
// package (tempFolder + text), or relative to the current folder when no
// package was unpacked. The name is resolved as script names are ("\\" as
// "/", case-blind): the path returned is the existing file's, or the name as
// written when nothing matches.
std::string applyFileRule(std::string_view value, std::string_view tempFolder);
// The same, many names through one resolver (each folder listed once).
std::string applyFileRule(std::string_view value, std::string_view tempFolder, CaseBlindResolver& resolver);

}  // namespace qv::menu

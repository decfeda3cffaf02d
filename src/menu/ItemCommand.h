#pragma once
// How an item's command is started: the install command an INF item runs,
// and the words a failed start is told by.
#include <string>
#include <string_view>
#include <vector>

#include "script/ItemAction.h"

namespace qv::menu {

// The install command's arguments with every "%1" replaced by the file. The
// template is split into program and arguments first, so the file name can
// never add or change arguments, whatever characters it holds.
std::vector<std::string> expandInstallCommand(const std::vector<std::string>& templateArguments,
                                              std::string_view file);

// What an INF item starts: the install command (a template with "%1") for
// the INF file's absolute short name. Empty when the file does not exist.
std::vector<std::string> infArguments(std::string_view argument, std::string_view installCommand,
                                      std::string_view currentFolder);

// The words a start that failed is told by, on standard error and in the
// status line: "Could not start PROGRAM: REASON" (control characters escaped).
std::string startFailureText(const std::vector<std::string>& arguments, std::string_view reason);

}  // namespace qv::menu

#pragma once
// Starting what a RUN or INF item names, without widgets: the program with
// its command line as written, or the install command for the INF file
// (named from the current folder), and the words that tell a start that
// failed (standard error and the status line say them).
#include <optional>
#include <string>
#include <string_view>

#include "menu/MenuPage.h"
#include "platform/ProcessStarter.h"

namespace qv::menu {

// Nothing when the program started, or when there was nothing to start (an
// INF file that does not exist, no starter); else why not, in words.
std::optional<std::string> launchItem(const ItemAction& action, std::string_view installCommand,
                                      ProcessStarter* starter);

}  // namespace qv::menu

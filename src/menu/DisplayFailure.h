#pragma once
// Why no window system could start, in one line for standard error, from
// what Qt said on the way (its warnings while it looked for a platform
// plugin, and its last word) and the session's environment: a
// QT_QPA_PLATFORM naming a plugin Qt does not have, a plugin that was found
// but could not be loaded (its file, or a library it needs, damaged or
// missing), or a display that cannot be reached.
#include <string>
#include <string_view>
#include <vector>

namespace qv::menu {

struct DisplayEnvironment {
    std::string_view qpaPlatform;     // QT_QPA_PLATFORM ("" when unset)
    std::string_view x11Display;      // DISPLAY
    std::string_view waylandDisplay;  // WAYLAND_DISPLAY
};

// cannotOpen: "cannot open the display" in the user's language.
std::string displayFailure(const std::vector<std::string>& said, const DisplayEnvironment& environment,
                           std::string_view cannotOpen = "cannot open the display");

}  // namespace qv::menu

#pragma once
// Which window system the menu asks Qt for. A user's own choice
// (QT_QPA_PLATFORM) stands. Otherwise a Wayland session gets Wayland, with
// X11 to fall back on when the Wayland plugin cannot start; any other
// session gets Qt's default, X11.
#include <string>
#include <string_view>
#include <vector>

namespace qv::menu {

// The values of QT_QPA_PLATFORM, XDG_SESSION_TYPE and WAYLAND_DISPLAY
// (empty when unset).
std::string platformChoice(std::string_view qpaPlatform, std::string_view sessionType, std::string_view waylandDisplay);

// The arguments that ask Qt for that choice ("-platform", "wayland;xcb"),
// none when Qt's own choice stands. Read from this process's environment.
std::vector<std::string> platformArguments();

}  // namespace qv::menu

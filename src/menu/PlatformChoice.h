#pragma once
// Which window system the menu asks Qt for. A user's own choice
// (QT_QPA_PLATFORM) stands. Otherwise a Wayland session gets Wayland, with
// X11 to fall back on when the Wayland plugin cannot start; any other
// session gets Qt's default, X11. GNOME's Wayland session draws no frames
// for Wayland windows, and the frame Qt then draws itself always has a
// maximise button (it does not read the window's flags), on a window
// that cannot change its size: there the menu takes X11 through the
// session's X server first, whose frame follows the flags (close and
// minimise), and Wayland when no X server is there.
#include <string>
#include <string_view>
#include <vector>

namespace qv::menu {

// The session's environment (empty when unset).
struct SessionEnvironment {
    std::string_view qpaPlatform;     // QT_QPA_PLATFORM
    std::string_view sessionType;     // XDG_SESSION_TYPE
    std::string_view waylandDisplay;  // WAYLAND_DISPLAY
    std::string_view desktop;         // XDG_CURRENT_DESKTOP ("ubuntu:GNOME")
    std::string_view x11Display;      // DISPLAY
};

std::string platformChoice(const SessionEnvironment& session);

// The arguments that ask Qt for that choice ("-platform", "wayland;xcb"),
// none when Qt's own choice stands. Read from this process's environment.
std::vector<std::string> platformArguments();

}  // namespace qv::menu

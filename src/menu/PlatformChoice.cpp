/*
 * Builds Qt's "-platform" argument from the session's environment variables. No argument is built
 * when the user set one or the session is not Wayland.
 */
#include "menu/PlatformChoice.h"

#include <cstdlib>

#include "platform/AsciiText.h"

namespace qv::menu {
namespace {

// Whether XDG_CURRENT_DESKTOP (names separated by colons) names GNOME.
bool isGnome(std::string_view desktop) {
    while (!desktop.empty()) {
        const size_t colon = desktop.find(':');
        // Each colon-separated name is compared in lower case; in "ubuntu:GNOME" the second name
        // matches.
        if (toLowerAscii(std::string(desktop.substr(0, colon))) == "gnome") return true;
        if (colon == std::string_view::npos) break;
        desktop.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

std::string platformChoice(const SessionEnvironment& session) {
    if (!session.qpaPlatform.empty()) return {};
    // An explicit session type wins; WAYLAND_DISPLAY counts only when XDG_SESSION_TYPE is unset.
    const bool wayland = session.sessionType == "wayland" || (session.sessionType.empty() && !session.waylandDisplay.empty());
    if (!wayland) return {};
    // X11 comes first only on GNOME and only when DISPLAY names an X server.
    if (isGnome(session.desktop) && !session.x11Display.empty()) return "xcb;wayland";
    return "wayland;xcb";
}

std::vector<std::string> platformArguments() {
    auto value = [](const char* name) {
        const char* text = std::getenv(name);
        // An unset variable reads as empty.
        return std::string_view(text ? text : "");
    };
    const std::string choice = platformChoice({value("QT_QPA_PLATFORM"), value("XDG_SESSION_TYPE"), value("WAYLAND_DISPLAY"),
                                               value("XDG_CURRENT_DESKTOP"), value("DISPLAY")});
    if (choice.empty()) return {};
    return {"-platform", choice};
}

}  // namespace qv::menu

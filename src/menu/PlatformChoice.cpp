#include "menu/PlatformChoice.h"

#include <cstdlib>

namespace qv::menu {

std::string platformChoice(std::string_view qpaPlatform, std::string_view sessionType, std::string_view waylandDisplay) {
    if (!qpaPlatform.empty()) return {};
    if (sessionType == "wayland" || (sessionType.empty() && !waylandDisplay.empty())) return "wayland;xcb";
    return {};
}

std::vector<std::string> platformArguments() {
    auto value = [](const char* name) {
        const char* text = std::getenv(name);
        return std::string_view(text ? text : "");
    };
    const std::string choice =
        platformChoice(value("QT_QPA_PLATFORM"), value("XDG_SESSION_TYPE"), value("WAYLAND_DISPLAY"));
    if (choice.empty()) return {};
    return {"-platform", choice};
}

}  // namespace qv::menu

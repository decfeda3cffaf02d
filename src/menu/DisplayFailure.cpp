/*
 * Builds one line for standard error that says why Qt opened no window system. Each of Qt's
 * messages is scanned for the plugin it could not find or load, a display it could not reach, and
 * its list of available plugins. One of three texts is then chosen: a QT_QPA_PLATFORM naming a
 * plugin that is not Qt's own, the plain cannot-open text with both display variables, or a plugin
 * that is present but broken.
 */
#include "menu/DisplayFailure.h"

#include <optional>

namespace qv::menu {
namespace {

// The quoted name after marker in a message ("... plugin \"xcb\" in ..."), if it is there.
std::optional<std::string> quotedAfter(std::string_view text, std::string_view marker) {
    const size_t at = text.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    // The search for the opening quote starts past the marker, so a quote earlier in the message
    // is ignored; adjacent quotes give an empty name.
    const size_t open = text.find('"', at + marker.size());
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(open + 1, close - open - 1));
}

// An empty value, as for an unset variable, is shown as "unset" rather than as nothing.
std::string orUnset(std::string_view value) { return value.empty() ? "unset" : std::string(value); }

// Qt's own window system plugins: one of these not found was lost or cut
// short (the medium carries xcb and wayland), not misnamed.
bool qtsOwnPlugin(std::string_view name) {
    for (std::string_view own : {"xcb", "wayland", "wayland-egl", "offscreen", "minimal", "minimalegl", "eglfs",
                                 "linuxfb", "vnc", "vkkhrdisplay"})
        if (name == own) return true;
    return false;
}

}  // namespace

std::string displayFailure(const std::vector<std::string>& said, const DisplayEnvironment& environment,
                           std::string_view cannotOpen) {
    std::optional<std::string> notFound, notLoaded, available;
    bool unreachable = false;
    // Later messages overwrite what earlier ones set, so the last plugin named in each kind of
    // message is the one reported.
    for (const std::string& text : said) {
        if (auto name = quotedAfter(text, "Could not find the Qt platform plugin")) notFound = name;
        if (auto name = quotedAfter(text, "Could not load the Qt platform plugin")) notLoaded = name;
        if (text.find("could not connect to display") != std::string::npos ||
            text.find("Failed to create wl_display") != std::string::npos)
            unreachable = true;
        if (const size_t at = text.find("Available platform plugins are: "); at != std::string::npos) {
            // 32 is the length of "Available platform plugins are: "; trailing dots and newlines
            // are then stripped, so "xcb, wayland.\n" becomes "xcb, wayland".
            available = text.substr(at + 32);
            while (!available->empty() && (available->back() == '.' || available->back() == '\n')) available->pop_back();
        }
    }
    const std::string where = " (DISPLAY " + orUnset(environment.x11Display) + ", WAYLAND_DISPLAY " +
                              orUnset(environment.waylandDisplay) + ")";
    // For example, QT_QPA_PLATFORM=foo with "foo" not found and no failed connection; a missing
    // "xcb" instead falls to the broken-plugin text below.
    if (notFound && !qtsOwnPlugin(*notFound) && !environment.qpaPlatform.empty() && !unreachable)
        return "quvaro: QT_QPA_PLATFORM asks for the window system \"" + *notFound + "\", which has no plugin here; unset it" +
               (available ? ", or name one of these: " + *available : std::string());
    // An unreachable display outranks any plugin trouble, and with no plugin named at all the
    // generic text is the only thing left to say.
    if (unreachable || (!notFound && !notLoaded)) return "quvaro: " + std::string(cannotOpen) + where;
    // When both were reported, the plugin that was found but failed to load is named rather than
    // the missing one.
    const std::string name = notLoaded ? *notLoaded : *notFound;
    return "quvaro: the window system plugin \"" + name + "\" " + (notLoaded ? "was found but could not be loaded" : "is missing or unreadable") +
           ": its file, or a library it needs, is damaged or missing" + where;
}

}  // namespace qv::menu

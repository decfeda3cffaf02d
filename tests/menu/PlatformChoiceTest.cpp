// Which window system the menu asks Qt for, by the session's environment.
#include <gtest/gtest.h>

#include "menu/PlatformChoice.h"

namespace {

// qpa is a platform the user already chose; expected "" means the menu sets none.
struct ChoiceCase {
    const char* name;
    const char* qpa;
    const char* sessionType;
    const char* waylandDisplay;
    const char* expected;
    const char* desktop = "";
    // ":0" unless a row sets it; "" means no X server.
    const char* x11Display = ":0";
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class PlatformChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(PlatformChoiceTest, WaylandInAWaylandSessionWithX11ToFallBackOn) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(qv::menu::platformChoice({c.qpa, c.sessionType, c.waylandDisplay, c.desktop, c.x11Display}), c.expected);
}

// From these rows: a wayland session type or socket gives "wayland;xcb" unless the session type is
// x11; any qpa value leaves it at ""; GNOME in the colon-separated desktop list, matched
// case-blind, puts xcb first only when an X server is named; KDE keeps wayland first.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoiceTest,
    testing::Values(ChoiceCase{"x11_session", "", "x11", "", ""},
                    ChoiceCase{"x11_session_with_a_wayland_socket", "", "x11", "wayland-0", ""},
                    ChoiceCase{"wayland_session", "", "wayland", "wayland-0", "wayland;xcb"},
                    ChoiceCase{"wayland_session_type_only", "", "wayland", "", "wayland;xcb"},
                    ChoiceCase{"compositor_without_session_type", "", "", "wayland-0", "wayland;xcb"},
                    ChoiceCase{"nothing_known", "", "", "", ""},
                    ChoiceCase{"tty_session", "", "tty", "", ""},
                    ChoiceCase{"users_choice_stands", "xcb", "wayland", "wayland-0", ""},
                    ChoiceCase{"users_wayland_stands", "wayland", "x11", "", ""},
                    ChoiceCase{"gnome_wayland_takes_its_x_server", "", "wayland", "wayland-0", "xcb;wayland", "GNOME"},
                    ChoiceCase{"gnome_named_among_others", "", "wayland", "wayland-0", "xcb;wayland", "ubuntu:gnome"},
                    ChoiceCase{"gnome_without_an_x_server", "", "wayland", "wayland-0", "wayland;xcb", "GNOME", ""},
                    ChoiceCase{"gnome_classic_on_x11", "", "x11", "", "", "GNOME-Classic:GNOME"},
                    ChoiceCase{"kde_wayland_draws_frames", "", "wayland", "wayland-0", "wayland;xcb", "KDE"},
                    ChoiceCase{"users_choice_on_gnome", "wayland", "wayland", "wayland-0", "", "GNOME"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace

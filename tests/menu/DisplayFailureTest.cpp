// Why no window system could start, told from what Qt said: a misnamed QT_QPA_PLATFORM, a plugin lost or cut short, a display out of reach.
#include <gtest/gtest.h>

#include "menu/DisplayFailure.h"

namespace {

// One message run from Qt: the name labels the test, said holds the lines Qt printed in the order
// it printed them, qpa is the QT_QPA_PLATFORM value, and expected is the single line the user
// should see.
struct FailureCase {
    const char* name;
    std::vector<std::string> said;
    const char* qpa;
    const char* expected;
};
// Lets googletest show a failing case by its name rather than as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DisplayFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(DisplayFailureTest, OneLineWithTheCause) {
    const FailureCase& c = GetParam();
    // The three values stand for QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY, as the expected
    // lines show; an empty WAYLAND_DISPLAY is reported as unset.
    EXPECT_EQ(qv::menu::displayFailure(c.said, {c.qpa, ":0", ""}), c.expected);
}

// Ends with the plugin list "offscreen, xcb", which the misnamed case offers back as the names to
// choose from.
const std::string kFatal =
    "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the application "
    "may fix this problem.\n\nAvailable platform plugins are: offscreen, xcb.";

// The same "Could not find" line is told as a misnamed platform when QT_QPA_PLATFORM names that
// plugin, and as a damaged plugin when it is unset. A display connection failure outranks the
// plugin lines that follow it, and a run with only the fatal text falls back to the display cause.
INSTANTIATE_TEST_SUITE_P(
    Causes, DisplayFailureTest,
    testing::Values(
        FailureCase{"misnamed_platform", {"Could not find the Qt platform plugin \"bogus\" in \"\"", kFatal}, "bogus",
                    "quvaro: QT_QPA_PLATFORM asks for the window system \"bogus\", which has no plugin here; unset it, or "
                    "name one of these: offscreen, xcb"},
        FailureCase{"plugin_cut_short",
                    {"Could not find the Qt platform plugin \"xcb\" in \"\"",
                     "This application failed to start because no Qt platform plugin could be initialized."},
                    "",
                    "quvaro: the window system plugin \"xcb\" is missing or unreadable: its file, or a library it needs, is "
                    "damaged or missing (DISPLAY :0, WAYLAND_DISPLAY unset)"},
        FailureCase{"plugin_that_cannot_load", {"Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.", kFatal},
                    "xcb",
                    "quvaro: the window system plugin \"xcb\" was found but could not be loaded: its file, or a library it "
                    "needs, is damaged or missing (DISPLAY :0, WAYLAND_DISPLAY unset)"},
        FailureCase{"display_out_of_reach",
                    {"could not connect to display :0", "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.",
                     kFatal},
                    "", "quvaro: cannot open the display (DISPLAY :0, WAYLAND_DISPLAY unset)"},
        FailureCase{"nothing_said", {kFatal}, "", "quvaro: cannot open the display (DISPLAY :0, WAYLAND_DISPLAY unset)"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace

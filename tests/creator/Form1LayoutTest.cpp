// Placement of the creator window's controls when the window is resized.
#include <gtest/gtest.h>

#include "creator/Form1Layout.h"

namespace {

using qv::creator::designedForm1;
using qv::creator::layoutForm1;
using qv::creator::Rect;

// The button stays 8 from the right and bottom edges: 384-8-81 is 295 and 318-8-25 is 285. The
// list ends 8 above the button (285-8-8 gives 269). The second call lays out from the first result
// rather than from the design.
TEST(Form1LayoutTest, ButtonKeepsToTheCornerAndTheListFillsTheRest) {
    const auto g = layoutForm1(384, 318, designedForm1());
    EXPECT_EQ(g.button, (Rect{295, 285, 81, 25}));
    EXPECT_EQ(g.label, (Rect{8, 293, 281, 17}));
    EXPECT_EQ(g.list, (Rect{8, 8, 368, 269}));

    const auto wide = layoutForm1(800, 600, g);
    EXPECT_EQ(wide.button, (Rect{711, 567, 81, 25}));
    EXPECT_EQ(wide.label, (Rect{8, 575, 281, 17}));
    EXPECT_EQ(wide.list, (Rect{8, 8, 784, 551}));
}

// 10-8-81 gives -79 for the button's left edge; the button may go off the window, but the list is
// held at 0.
TEST(Form1LayoutTest, ListNeverGetsANegativeSize) {
    const auto g = layoutForm1(10, 20, designedForm1());
    EXPECT_EQ(g.list.width, 0);
    EXPECT_EQ(g.list.height, 0);
    EXPECT_EQ(g.button.top, 20 - 8 - 25);
    EXPECT_EQ(g.button.left, 2 - 81);
}

}  // namespace

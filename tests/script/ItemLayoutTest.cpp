// Icon positions of every arrangement mode, side elements, limits and the status band.
#include <gtest/gtest.h>

#include <vector>

#include "script/ItemLayout.h"

namespace {

using qv::iconPosition;
using qv::Point;
using Points = std::vector<Point>;

// One row of the parameterised table: a layout mode, how many icons are placed, and the position
// expected for each index from 0 to n-1, in order.
struct ModeCase {
    int mode;
    int n;
    Points expected;
};

// gtest finds this PrintTo by argument lookup and uses it to name a failing case by its mode and
// count instead of dumping the struct's bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode << " with " << c.n; }

class ItemLayoutTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ItemLayoutTest, PlacesIconsAsTheModeSays) {
    const ModeCase& c = GetParam();
    Points actual;
    // Every index is asked with the same total n, because a mode can place icons by count: mode 0
    // gives different points for 1, 2 and 5 icons.
    for (int i = 0; i < c.n; ++i) actual.push_back(iconPosition(c.mode, i, c.n));
    EXPECT_EQ(actual, c.expected);
}

// Builds one vertical run of points at a single x; modes 4 and 6 keep all twelve icons on one x.
Points column(int x, std::vector<int> ys) {
    Points out;
    for (int y : ys) out.push_back({x, y});
    return out;
}

// Mode 0 bends with the count: one icon sits at {18, 40}, and two icons take the first and last
// points of the five-icon curve. Modes 1 and 7 fill rows of two (x 15 and 300), mode 2 rows of
// three, and each next row sits 35 lower.
INSTANTIATE_TEST_SUITE_P(
    Modes, ItemLayoutTest,
    testing::Values(
        ModeCase{0, 5, {{34, 360}, {21, 282}, {56, 205}, {150, 128}, {397, 50}}},
        ModeCase{0, 1, {{18, 40}}}, ModeCase{0, 2, {{34, 360}, {397, 50}}},
        ModeCase{1, 5, {{15, 290}, {300, 290}, {15, 325}, {300, 325}, {15, 360}}},
        ModeCase{2, 7, {{15, 290}, {205, 290}, {395, 290}, {15, 325}, {205, 325}, {395, 325}, {15, 360}}},
        ModeCase{4, 12, column(15, {20, 50, 81, 112, 143, 174, 205, 236, 267, 298, 329, 360})},
        ModeCase{6, 12, column(260, {20, 47, 74, 101, 129, 156, 183, 210, 238, 265, 292, 320})},
        ModeCase{7, 3, {{15, 10}, {300, 10}, {15, 45}}}, ModeCase{4, 1, {{15, 20}}}, ModeCase{6, 1, {{260, 20}}}));

// The values fit three columns with rows 35 apart from y 10: index 4 is row 1, column 1, giving
// (205, 45), and index 30 starts row 10 alone, giving (15, 10 + 10 * 35 = 360).
TEST(ItemLayoutTest, ModeEightPutsTheLastOfThirtyOneAtTheBottomLeft) {
    EXPECT_EQ(iconPosition(8, 30, 31), (Point{15, 360}));
    EXPECT_EQ(iconPosition(8, 4, 31), (Point{205, 45}));
}

TEST(ItemLayoutTest, LimitsAndSideElementsFollowTheMode) {
    using qv::aboutLabelPosition;
    using qv::itemLimit;
    using qv::previewPosition;
    // The limits pair with the arrangements: the single-column modes 0, 4 and 6 allow 12, the
    // two-column modes 1 and 7 allow 21, and the three-column modes 2 and 8 allow 31.
    EXPECT_EQ((std::vector<int>{itemLimit(0), itemLimit(1), itemLimit(2), itemLimit(4), itemLimit(6), itemLimit(7), itemLimit(8)}),
              (std::vector<int>{12, 21, 31, 12, 12, 21, 31}));
    EXPECT_EQ(aboutLabelPosition(0, 40), (Point{8, 8}));
    EXPECT_EQ(aboutLabelPosition(4, 40), (Point{353, 7}));
    EXPECT_EQ(aboutLabelPosition(6, 40), (Point{8, 7}));
    // In modes 7 and 8 the label's y moves with the second argument: 41 gives 246 and 200 gives
    // 167, which matches 177 plus half of 180 minus that argument.
    EXPECT_EQ(aboutLabelPosition(7, 41), (Point{8, 246}));  // 177 + 139 div 2
    EXPECT_EQ(aboutLabelPosition(8, 200), (Point{8, 167}));  // towards zero: -20 div 2
    // The preview is at x 353 for modes 0 and 8 (y 177) and for modes 1 and 2 (y 7), and it moves
    // to the left, at (7, 213), for mode 6.
    EXPECT_EQ(previewPosition(0), (Point{353, 177}));
    EXPECT_EQ(previewPosition(1), (Point{353, 7}));
    EXPECT_EQ(previewPosition(2), (Point{353, 7}));
    EXPECT_EQ(previewPosition(6), (Point{7, 213}));
    EXPECT_EQ(previewPosition(8), (Point{353, 177}));
}

TEST(ItemLayoutTest, StatusBandCoversRows365To399WithABowedCorner) {
    const auto& pieces = qv::statusBandPieces();
    // The nineteen pieces must tile rows 365 to 399 with no gap or overlap: each firstRow must be
    // one past the previous lastRow, and the last piece must end at 399. The band starts at x 325
    // and ends at x 300.
    ASSERT_EQ(pieces.size(), 19u);
    int row = 365;
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece.firstRow, row);
        row = piece.lastRow + 1;
    }
    EXPECT_EQ(row, 400);
    EXPECT_EQ(pieces.front().fromX, 325);
    EXPECT_EQ(pieces.back().fromX, 300);
}

}  // namespace

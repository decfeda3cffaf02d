// Keyboard movement over a page's items: reading order, columns, greyed items, ends and wrapping.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menu/ItemNavigation.h"

namespace {

using qv::menu::ItemNavigation;
using qv::menu::NavKey;

struct NavCase {
    const char* name;
    int mode;
    int n;
    std::set<int> greyed;
    std::string keys;           // T Tab, S Shift+Tab, U D L R arrows, H Home, E End
    std::vector<int> expected;  // the focused item after each key
};

void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

NavKey keyOf(char c) {
    switch (c) {
        case 'T': return NavKey::Next;
        case 'S': return NavKey::Previous;
        case 'U': return NavKey::Up;
        case 'D': return NavKey::Down;
        case 'L': return NavKey::Left;
        case 'R': return NavKey::Right;
        case 'H': return NavKey::First;
        default: return NavKey::Last;
    }
}

class ItemNavigationTest : public testing::TestWithParam<NavCase> {};

TEST_P(ItemNavigationTest, MovesTheFocusAsTheLayoutShows) {
    const NavCase& c = GetParam();
    std::vector<qv::menu::NavItem> items;
    for (int i = 0; i < c.n; ++i) items.push_back({i, qv::iconPosition(c.mode, i, c.n), !c.greyed.count(i)});
    const ItemNavigation navigation(c.mode, items);
    int focus = -1;
    std::vector<int> seen;
    for (char key : c.keys) seen.push_back(focus = navigation.move(focus, keyOf(key)));
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ItemNavigationTest,
    testing::Values(
        // One column, item 1 greyed: Tab wraps, arrows stop at the ends, left/right do nothing.
        NavCase{"column_skips_greyed_and_wraps", 4, 4, {1}, "TTTTSS", {0, 2, 3, 0, 3, 2}},
        NavCase{"column_arrows_stop_at_the_ends", 4, 4, {}, "DUUDDDDLR", {0, 0, 0, 1, 2, 3, 3, 3, 3}},
        // Mode 0 puts item 0 at the bottom of its arc: reading order starts at the top.
        NavCase{"arc_reads_from_the_top", 0, 5, {}, "TTHEUD", {4, 3, 4, 0, 1, 0}},
        NavCase{"first_key_up_or_end_takes_the_last", 4, 3, {}, "U", {2}},
        NavCase{"first_key_shift_tab_takes_the_last", 7, 5, {}, "S", {4}},
        // Mode 7: two columns filled row by row.
        NavCase{"two_columns", 7, 6, {}, "DRDLUUEH", {0, 1, 3, 2, 0, 0, 5, 0}},
        // Mode 2 fills three columns from the bottom: item 6 stands alone at the bottom left.
        NavCase{"three_columns_from_the_bottom", 2, 7, {}, "TTTTTTTT", {0, 1, 2, 3, 4, 5, 6, 0}},
        NavCase{"right_takes_the_nearest_in_height", 2, 7, {}, "ERRLU", {6, 4, 5, 4, 1}},
        // Mode 8, greyed items: a column without a focusable item is passed over.
        NavCase{"greyed_neighbour_across_columns", 8, 6, {1}, "RRRLL", {0, 4, 5, 4, 3}},
        NavCase{"column_without_items_passed_over", 8, 6, {1, 4}, "RRRL", {0, 2, 2, 0}},
        NavCase{"nothing_focusable", 7, 3, {0, 1, 2}, "TDE", {-1, -1, -1}},
        NavCase{"empty_page", 4, 0, {}, "T", {-1}}),
    [](const testing::TestParamInfo<NavCase>& info) { return std::string(info.param.name); });

}  // namespace

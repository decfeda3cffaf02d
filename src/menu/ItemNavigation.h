#pragma once
// Keyboard movement over the items of a page: which item a key moves the
// focus to. Only items that are shown and not greyed take the focus. Tab
// goes through them in reading order (top to bottom, then left to right)
// and wraps; the arrows follow the layout: up and down within a column,
// left and right across the columns of the modes that have columns; Home
// and End go to the first and last item.
#include <cstddef>
#include <vector>

#include "script/ItemLayout.h"

namespace qv::menu {

struct NavItem {
    int index = 0;
    Point at;                // the item's icon position
    bool focusable = false;  // shown and not greyed
};

enum class NavKey { Next, Previous, Up, Down, Left, Right, First, Last };

class ItemNavigation {
public:
    ItemNavigation() = default;
    ItemNavigation(int mode, const std::vector<NavItem>& items);

    // The item the key moves to from current. From an item that cannot take
    // the focus (or none), Previous, Up and End go to the last item and the
    // other keys to the first; where the key leads nowhere, current stays.
    // -1 when no item can take the focus.
    int move(int current, NavKey key) const;
    int first() const { return order_.empty() ? -1 : order_.front().index; }
    bool contains(int index) const { return position(index) >= 0; }

private:
    int position(int index) const;  // place in order_, or -1
    int inColumn(std::size_t from, int step) const;
    int acrossColumns(std::size_t from, int step) const;

    std::vector<NavItem> order_;  // focusable items in reading order
    bool columns_ = false;
};

}  // namespace qv::menu

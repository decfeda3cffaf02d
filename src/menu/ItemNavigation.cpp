#include "menu/ItemNavigation.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace qv::menu {
namespace {

// Modes that set items side by side; the others make one column (mode 0's
// arc included).
bool hasColumns(int mode) {
    const LayoutMode* known = findLayoutMode(mode);
    return known && known->columns > 1;
}

}  // namespace

ItemNavigation::ItemNavigation(int mode, const std::vector<NavItem>& items) : columns_(hasColumns(mode)) {
    for (const NavItem& item : items)
        if (item.focusable) order_.push_back(item);
    std::sort(order_.begin(), order_.end(), [](const NavItem& a, const NavItem& b) {
        return std::tie(a.at.y, a.at.x, a.index) < std::tie(b.at.y, b.at.x, b.index);
    });
}

int ItemNavigation::position(int index) const {
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i].index == index) return static_cast<int>(i);
    return -1;
}

int ItemNavigation::move(int current, NavKey key) const {
    if (order_.empty()) return -1;
    const int from = position(current);
    const int count = static_cast<int>(order_.size());
    if (from < 0) {
        const bool toLast = key == NavKey::Previous || key == NavKey::Up || key == NavKey::Last;
        return (toLast ? order_.back() : order_.front()).index;
    }
    const auto at = static_cast<size_t>(from);
    switch (key) {
        case NavKey::Next: return order_[static_cast<size_t>((from + 1) % count)].index;
        case NavKey::Previous: return order_[static_cast<size_t>((from + count - 1) % count)].index;
        case NavKey::First: return order_.front().index;
        case NavKey::Last: return order_.back().index;
        case NavKey::Up: return inColumn(at, -1);
        case NavKey::Down: return inColumn(at, +1);
        case NavKey::Left: return columns_ ? acrossColumns(at, -1) : current;
        case NavKey::Right: return columns_ ? acrossColumns(at, +1) : current;
    }
    return current;
}

// The nearest item above (step -1) or below (+1) in the same column; in a
// one-column mode simply the item before or after. No wrap at the ends.
int ItemNavigation::inColumn(size_t from, int step) const {
    const NavItem& here = order_[from];
    for (auto i = static_cast<long>(from) + step; i >= 0 && i < static_cast<long>(order_.size()); i += step) {
        const NavItem& other = order_[static_cast<size_t>(i)];
        if (!columns_ || other.at.x == here.at.x) return other.index;
    }
    return here.index;
}

// In the nearest column to the left (-1) or right (+1) that has a focusable
// item, the one nearest in height (the upper one of two as near).
int ItemNavigation::acrossColumns(size_t from, int step) const {
    const NavItem& here = order_[from];
    const auto distance = [&](const NavItem& item) {
        return std::tuple((item.at.x - here.at.x) * step, std::abs(item.at.y - here.at.y), item.at.y);
    };
    const NavItem* best = nullptr;
    for (const NavItem& other : order_)
        if ((other.at.x - here.at.x) * step > 0 && (!best || distance(other) < distance(*best))) best = &other;
    return best ? best->index : here.index;
}

}  // namespace qv::menu

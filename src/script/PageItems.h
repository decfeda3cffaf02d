#pragma once
// The items of a page as its layout mode shows them: which are shown and
// where, their texts as shown, their commands and the files they name (as
// written; the menu applies the file rule, the checker measures only).
#include <optional>
#include <string>
#include <vector>

#include "script/ItemLayout.h"

namespace qv {

struct ItemView {
    bool shown = false;        // false: a spacer (no caption, or "-")
    std::string caption;
    std::string info;          // with its two leading blanks
    std::string statusText;
    std::string command;
    // None: no preview field; "" ("#" alone once the file rule is applied):
    // the empty path, which loads as an empty picture and clears the box.
    std::optional<std::string> previewFile;
    std::string iconFile;      // upper case
    Point icon, captionAt, infoAt;
    bool enabled = false;      // an item without a command is greyed
};
struct PageLayout {
    int itemCount = 0;         // after the mode's limit
    bool showSide = false;     // about label and preview: with 12 items or fewer
    std::vector<ItemView> items;
};
// storedItems: the page's item values, as stored (storedItemLine).
PageLayout layoutItems(int mode, const std::vector<std::string>& storedItems);

}  // namespace qv

#pragma once
// A page's texts measured where the menu draws them, with the menu's own
// layout (ItemLayout, layoutItems) and fonts: a caption, an info text or the
// about text that runs past the window's edge, into the preview box or into
// another item's icon is told with its line, its text and by how many
// pixels. No widgets: the width of a text comes from the caller's probe.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "script/ItemLayout.h"
#include "script/ScriptReader.h"

namespace qv::check {

// The width in pixels of the widest line of a script's text in a style;
// nothing when it cannot be measured.
using TextWidth = std::function<std::optional<int>(const std::string& text, const TextStyle& style)>;

struct LayoutFinding {
    int line = 0;
    std::string text;
};

// items: the page's item lines in order; about: its about text as written,
// with its line.
std::vector<LayoutFinding> checkPageLayout(int mode, const std::vector<ScriptEntry>& items,
                                           const std::optional<std::pair<int, std::string>>& about,
                                           const TextWidth& width);

}  // namespace qv::check

#pragma once
// The rules of a menu page, without widgets: what the keys of a section set,
// which items show where and how, what hovering an item changes and what a
// click on it does. The window applies these results to its controls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/ItemLayout.h"
#include "script/ScriptLine.h"

namespace qv::menu {

inline constexpr int kNoItemIndex = 255;

// What the key lines of a section set; a key that comes again overrides,
// and a colour word that names no colour changes nothing.
struct PageKeys {
    std::optional<std::string> title;          // as written
    std::optional<std::string> titleIconFile;  // by the file rule
    std::optional<std::string> backPictureFile;
    std::optional<int32_t> backColor;
    std::optional<std::string> aboutText;      // with its line breaks
    std::optional<int32_t> aboutColor, infoBackColor, infoForeColor, itemColor;
    std::optional<int> alignMode;
    std::optional<std::string> noPreviewFile;
    std::optional<bool> crossFade;
    std::optional<std::string> music;          // by the file rule
    std::optional<std::string> statusText;     // the resting status line, as written
    std::vector<std::string> items;            // item lines as stored, at most 31
};
PageKeys readPageKeys(const std::vector<KeyLine>& lines, std::string_view tempFolder);

// One item as the page shows it.
struct ItemView {
    bool shown = false;        // false: a spacer (no caption, or "-")
    std::string caption;
    std::string info;          // with its two leading blanks
    std::string statusText;
    std::string command;
    // The file rule applied; none: no preview field; "" ("#" alone): the
    // empty path, which loads as an empty picture and clears the box.
    std::optional<std::string> previewFile;
    std::string iconFile;      // by the file rule, upper case
    Point icon, captionAt, infoAt;
    bool enabled = false;      // an item without a command is greyed
};
struct PageLayout {
    int itemCount = 0;         // after the mode's limit
    bool showSide = false;     // about label and preview: with 12 items or fewer
    std::vector<ItemView> items;
};
// Files: resolved to the existing files (each folder listed once for the
// page), or left as written where only the layout counts (the checker's
// layout findings, which would otherwise list a folder per page).
enum class ItemFiles { Resolved, AsWritten };
PageLayout layoutPage(int mode, const std::vector<std::string>& storedItems, std::string_view tempFolder,
                      ItemFiles files = ItemFiles::Resolved);

// What moving onto item index changes while current is hovered; nothing
// when it is the same item or no item.
struct HoverChange {
    int hideInfo = -1;                 // the info label to hide, or -1
    std::optional<std::string> previewFile;  // to load into the preview; none: keep
    std::optional<std::string> status; // the status line's new text; nothing: keep
};
std::optional<HoverChange> hoverChange(int current, int index, const std::optional<std::string>& previewFile,
                                       const std::string& statusText);

// What a click on an item with this command does.
struct ItemAction {
    enum class Kind { None, Menu, Quit, Run, Inf };
    Kind kind = Kind::None;
    std::string argument;
};
ItemAction itemAction(std::string_view command);

}  // namespace qv::menu

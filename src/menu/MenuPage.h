#pragma once
// The rules of a menu page, without widgets: what the keys of a section set,
// which items show where and how, what hovering an item changes and what a
// click on it does. The window applies these results to its controls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/MenuScript.h"
#include "script/ItemAction.h"
#include "script/PageItems.h"
#include "script/ScriptReader.h"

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
PageKeys readPageKeys(const std::vector<ScriptEntry>& lines, std::string_view tempFolder);

// The page's items as its mode shows them, with the file rule applied to
// the files they name (each folder listed once for the page).
PageLayout layoutPage(int mode, const std::vector<std::string>& storedItems, std::string_view tempFolder);

// A page as the window loads it (and the preview ahead of it): its section
// read, its keys, the layout mode it is drawn in (its own, or mode, the one
// before) and, when the section was read to its end, its items laid out.
struct PageRead {
    SectionRead::Status status = SectionRead::Status::NotFound;
    PageKeys keys;
    int mode = 0;
    std::optional<PageLayout> layout;

    bool found() const { return status == SectionRead::Status::Complete || status == SectionRead::Status::FailedAfterKey; }
};
PageRead readPage(const std::string& script, std::string_view name, int mode, std::string_view tempFolder);

// What moving onto item index changes while current is hovered; nothing
// when it is the same item or no item.
struct HoverChange {
    int hideInfo = -1;                 // the info label to hide, or -1
    std::optional<std::string> previewFile;  // to load into the preview; none: keep
    std::optional<std::string> status; // the status line's new text; nothing: keep
};
std::optional<HoverChange> hoverChange(int current, int index, const std::optional<std::string>& previewFile,
                                       const std::string& statusText);

}  // namespace qv::menu

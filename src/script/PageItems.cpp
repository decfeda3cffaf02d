/*
 * Turns a page's stored item values into what its layout mode shows. The item count is first
 * capped by the mode's limit. Every kept item then gets its icon position. Items that are not
 * spacers also get their texts with control bytes removed, their command and file names, and
 * caption and info positions taken from that icon. An item is enabled exactly when its command
 * field is non-empty.
 */
#include "script/PageItems.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "script/ScriptLine.h"

namespace qv {
namespace {

// A page of up to this many items keeps room for the about label and the preview box; a 13-item
// page hides both.
constexpr int kMostItemsWithSide = 12;

}  // namespace

PageLayout layoutItems(int mode, const std::vector<std::string>& storedItems) {
    PageLayout page;
    // With 20 stored items and a mode whose limit is 12, itemCount is 12; items past the cap are
    // never laid out.
    page.itemCount = std::min(static_cast<int>(storedItems.size()), itemLimit(mode));
    page.showSide = page.itemCount <= kMostItemsWithSide;
    for (int i = 0; i < page.itemCount; ++i) {
        ItemView view;
        const std::string& stored = storedItems[static_cast<size_t>(i)];
        // Spacers get an icon position too, so a spacer still takes up its slot and shifts the
        // items after it.
        view.icon = iconPosition(mode, i, page.itemCount);
        if (!isSpacerItem(stored)) {
            const ItemFields fields = splitItemFields(stored);
            view.shown = true;
            view.caption = withoutControls(fields.caption);
            view.info = "  " + withoutControls(fields.info);
            view.statusText = withoutControls(fields.status);
            view.command = fields.command;
            // An empty preview field leaves previewFile unset; any non-empty one, a "#" path
            // included, is kept as written for the menu to resolve.
            if (!fields.preview.empty()) view.previewFile = fields.preview;
            view.iconFile = toUpperAscii(fields.icon);
            view.captionAt = captionPosition(view.icon);
            view.infoAt = infoLabelPosition(view.icon);
            view.enabled = !view.command.empty();
        }
        page.items.push_back(std::move(view));
    }
    return page;
}

}  // namespace qv

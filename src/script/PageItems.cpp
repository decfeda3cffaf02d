#include "script/PageItems.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "script/ScriptLine.h"

namespace qv {
namespace {

constexpr int kMostItemsWithSide = 12;

}  // namespace

PageLayout layoutItems(int mode, const std::vector<std::string>& storedItems) {
    PageLayout page;
    page.itemCount = std::min(static_cast<int>(storedItems.size()), itemLimit(mode));
    page.showSide = page.itemCount <= kMostItemsWithSide;
    for (int i = 0; i < page.itemCount; ++i) {
        ItemView view;
        const std::string& stored = storedItems[static_cast<size_t>(i)];
        view.icon = iconPosition(mode, i, page.itemCount);
        if (!isSpacerItem(stored)) {
            const ItemFields fields = splitItemFields(stored);
            view.shown = true;
            view.caption = withoutControls(fields[0]);
            view.info = "  " + withoutControls(fields[1]);
            view.statusText = withoutControls(fields[2]);
            view.command = fields[3];
            if (!fields[kPreviewField].empty()) view.previewFile = fields[kPreviewField];
            view.iconFile = toUpperAscii(fields[kIconField]);
            view.captionAt = captionPosition(view.icon);
            view.infoAt = infoLabelPosition(view.icon);
            view.enabled = !view.command.empty();
        }
        page.items.push_back(std::move(view));
    }
    return page;
}

}  // namespace qv

#include "menu/MenuPage.h"

#include <algorithm>

#include "menu/ColorNames.h"
#include "menu/ItemCommand.h"
#include "menu/MenuScript.h"
#include "menu/ScriptValues.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "script/ScriptLine.h"

namespace qv::menu {
namespace {

constexpr int kMostItemsWithSide = 12;

void setColor(std::optional<int32_t>& target, const std::string& value) {
    if (const int32_t c = ColorFromName(value); c != kNoColor) target = c;
}

}  // namespace

PageKeys readPageKeys(const std::vector<KeyLine>& lines, std::string_view tempFolder) {
    PageKeys keys;
    for (const KeyLine& line : lines) {
        const std::string& key = line.key;
        const std::string& value = line.value;
        if (key == "TITLE") keys.title = withoutControls(value);
        else if (key == "TITLEICON") keys.titleIconFile = applyFileRule(value, tempFolder);
        else if (key == "BACKPICTURE") keys.backPictureFile = applyFileRule(value, tempFolder);
        else if (key == "BACKCOLOR") setColor(keys.backColor, value);
        else if (key == "ABOUTTEXT") keys.aboutText = aboutText(withoutControls(value));
        else if (key == "ABOUTCOLOR") setColor(keys.aboutColor, value);
        else if (key == "INFOBACKCOLOR") setColor(keys.infoBackColor, value);
        else if (key == "INFOFORECOLOR") setColor(keys.infoForeColor, value);
        else if (key == "ITEMCOLOR") setColor(keys.itemColor, value);
        else if (key == "ITEMALIGNMODE") {
            if (const auto mode = parseAlignMode(value)) keys.alignMode = *mode;
        } else if (key == "NOPREVIEW") keys.noPreviewFile = applyFileRule(value, tempFolder);
        else if (key == "CROSSFADE") {
            if (const auto on = parseCrossFade(value)) keys.crossFade = *on;
        } else if (key == "MUSIC") keys.music = applyFileRule(value, tempFolder);
        else if (key == "STATUSTEXT") keys.statusText = withoutControls(value);
        else if (isItemKey(key) && keys.items.size() < static_cast<size_t>(kMaxItems)) keys.items.push_back(storedItemLine(value));
    }
    return keys;
}

PageLayout layoutPage(int mode, const std::vector<std::string>& storedItems, std::string_view tempFolder,
                      ItemFiles files) {
    CaseBlindResolver resolver;
    const auto fileRule = [&](std::string_view value) {
        return applyFileRule(value, tempFolder, files == ItemFiles::Resolved ? &resolver : nullptr);
    };
    PageLayout page;
    page.itemCount = std::min(static_cast<int>(storedItems.size()), itemLimit(mode));
    page.showSide = page.itemCount <= kMostItemsWithSide;
    for (int i = 0; i < page.itemCount; ++i) {
        ItemView view;
        const std::string& stored = storedItems[static_cast<size_t>(i)];
        const std::string caption = stored.substr(0, stored.find('|'));
        view.icon = iconPosition(mode, i, page.itemCount);
        if (!caption.empty() && caption != "-") {
            const ItemFields fields = splitItemFields(stored);
            view.shown = true;
            view.caption = withoutControls(fields[0]);
            view.info = "  " + withoutControls(fields[1]);
            view.statusText = withoutControls(fields[2]);
            view.command = fields[3];
            if (!fields[kPreviewField].empty()) view.previewFile = fileRule(fields[kPreviewField]);
            view.iconFile = fileRule(toUpperAscii(fields[kIconField]));
            view.captionAt = captionPosition(view.icon);
            view.infoAt = infoLabelPosition(view.icon);
            view.enabled = !view.command.empty();
        }
        page.items.push_back(std::move(view));
    }
    return page;
}

std::optional<HoverChange> hoverChange(int current, int index, const std::optional<std::string>& previewFile,
                                       const std::string& statusText) {
    if (index == current || index < 0 || index >= kMaxItems) return std::nullopt;
    HoverChange change;
    if (current != kNoItemIndex) change.hideInfo = current;
    change.previewFile = previewFile;
    if (statusText == "-") change.status = "";
    else if (!statusText.empty()) change.status = "\r" + statusText;
    return change;
}

ItemAction itemAction(std::string_view command) {
    const SplitCommand split = splitCommand(command);
    // A section and an INF file are named without regard to case; a RUN
    // program's command line goes as written.
    if (split.verb == "MENU") return {ItemAction::Kind::Menu, toUpperAscii(split.argument)};
    if (split.verb == "QUIT") return {ItemAction::Kind::Quit, {}};
    if (split.verb == "RUN") return {ItemAction::Kind::Run, split.argument};
    if (split.verb == "INF") return {ItemAction::Kind::Inf, toUpperAscii(split.argument)};
    return {};
}

}  // namespace qv::menu

/*
 * Turns a script section into what a page shows. readPage reads the section, readPageKeys collects
 * its values with file names resolved, the page's own align mode replaces the inherited one, and
 * layoutPage places the items only when the section was read to its end. hoverChange says what the
 * window changes when the pointer moves to another item.
 */
#include "menu/MenuPage.h"

#include "menu/FileRule.h"
#include "platform/CaseBlindPath.h"
#include "script/ScriptValues.h"

namespace qv::menu {

PageKeys readPageKeys(const std::vector<ScriptEntry>& lines, std::string_view tempFolder) {
    PageKeys keys;
    for (const ScriptEntry& line : lines) {
        // Lines whose key is not known set nothing.
        if (!line.known) continue;
        const std::string& value = line.value;
        // A colour line without a number keeps any earlier value; a later line with a number
        // overrides it.
        const auto colour = [&](std::optional<int32_t>& target) {
            if (line.number) target = *line.number;
        };
        switch (line.known->id) {
            case KeyId::Title: keys.title = withoutControls(value); break;
            case KeyId::TitleIcon: keys.titleIconFile = applyFileRule(value, tempFolder); break;
            case KeyId::BackPicture: keys.backPictureFile = applyFileRule(value, tempFolder); break;
            case KeyId::BackColor: colour(keys.backColor); break;
            case KeyId::AboutText: keys.aboutText = aboutText(withoutControls(value)); break;
            case KeyId::AboutColor: colour(keys.aboutColor); break;
            case KeyId::InfoBackColor: colour(keys.infoBackColor); break;
            case KeyId::InfoForeColor: colour(keys.infoForeColor); break;
            case KeyId::ItemColor: colour(keys.itemColor); break;
            case KeyId::ItemAlignMode:
                if (line.number) keys.alignMode = *line.number;
                break;
            case KeyId::NoPreview: keys.noPreviewFile = applyFileRule(value, tempFolder); break;
            case KeyId::CrossFade:
                if (line.number) keys.crossFade = *line.number != 0;
                break;
            case KeyId::Music: keys.music = applyFileRule(value, tempFolder); break;
            case KeyId::StatusText: keys.statusText = withoutControls(value); break;
            case KeyId::Item:
                // Item lines past kMaxItems are dropped.
                if (keys.items.size() < static_cast<size_t>(kMaxItems)) keys.items.push_back(storedItemLine(value));
                break;
        }
    }
    return keys;
}

PageLayout layoutPage(int mode, const std::vector<std::string>& storedItems, std::string_view tempFolder) {
    // One resolver serves the whole page, so each folder is listed once however many items name
    // files in it.
    CaseBlindResolver resolver;
    PageLayout page = layoutItems(mode, storedItems);
    for (ItemView& view : page.items) {
        // Hidden items keep their file names unresolved.
        if (!view.shown) continue;
        if (view.previewFile) view.previewFile = applyFileRule(*view.previewFile, tempFolder, resolver);
        view.iconFile = applyFileRule(view.iconFile, tempFolder, resolver);
    }
    return page;
}

PageRead readPage(const std::string& script, std::string_view name, int mode, std::string_view tempFolder) {
    const SectionRead read = readSection(script, name);
    PageRead page;
    page.status = read.status;
    page.mode = mode;
    // Without key lines, the page keeps only its status and the inherited mode.
    if (!read.hasKeys()) return page;
    page.keys = readPageKeys(read.lines, tempFolder);
    if (page.keys.alignMode) page.mode = *page.keys.alignMode;
    // A section that failed after a key has its keys but no layout.
    if (read.status == SectionRead::Status::Complete) page.layout = layoutPage(page.mode, page.keys.items, tempFolder);
    return page;
}

std::optional<HoverChange> hoverChange(int current, int index, const std::optional<std::string>& previewFile,
                                       const std::string& statusText) {
    // Nothing changes for the same item or for an index outside 0 to kMaxItems - 1.
    if (index == current || index < 0 || index >= kMaxItems) return std::nullopt;
    HoverChange change;
    // The previous item's info label is hidden unless no item was hovered.
    if (current != kNoItemIndex) change.hideInfo = current;
    change.previewFile = previewFile;
    // "-" clears the status line and an empty text keeps it; any other text is prefixed with "\r".
    if (statusText == "-") change.status = "";
    else if (!statusText.empty()) change.status = "\r" + statusText;
    return change;
}

}  // namespace qv::menu

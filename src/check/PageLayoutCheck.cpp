/*
 * Lays a page out with layoutItems from its item values, then measures through the caller's probe
 * each shown caption, each shown info text of an enabled item, and the about text when the side
 * panel shows. Page holds the preview box and the icon box of every shown item. All icons are
 * added before any text is measured, so a caption can be found running into the icon of a later
 * item. Each text gets at most one finding: past the window edge first, then into the preview,
 * then into the first icon in item order that it meets to its right.
 */
#include "check/PageLayoutCheck.h"

#include <algorithm>

#include "script/PageItems.h"
#include "script/ScriptValues.h"
#include "platform/AsciiText.h"

namespace qv::check {
namespace {

struct Box {
    int left, top, right, bottom;  // right and bottom exclusive
    // True only for a positive overlap: boxes that merely share an edge do not meet.
    bool meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// A finding names at most this much of a text.
constexpr size_t kShownBytes = 200;

std::string quoted(const std::string& text) {
    const std::string shown = text.size() > kShownBytes ? text.substr(0, kShownBytes) + "..." : text;
    return "'" + escapeControls(shown) + "'";
}

class Page {
public:
    Page(int mode, bool showSide, const TextWidth& width) : width_(width), showSide_(showSide) {
        const Point preview = previewPosition(mode);
        preview_ = {preview.x, preview.y, preview.x + kPreviewWidth, preview.y + kPreviewHeight};
    }

    void addIcon(Point icon, std::string caption) {
        icons_.push_back({{icon.x, icon.y, icon.x + kIconSize, icon.y + kIconSize}, std::move(caption)});
    }

    // The text's box from where it starts; what it runs into, the first by x.
    void measure(const char* what, int line, const std::string& shown, const std::string& named, Point at, int height,
                 const TextStyle& style, std::vector<LayoutFinding>& findings) const {
        const std::optional<int> measured = width_(shown, style);
        // A probe that cannot measure the text, or that gives a width of zero or less, yields no
        // finding.
        if (!measured || *measured <= 0) return;
        const Box text{at.x, at.y, at.x + *measured, at.y + height};
        const std::string head = std::string(what) + " " + quoted(named) + " runs ";
        // E.g. a text at x 700, measured 150 wide, ends at 850; if kWindowWidth were 800, the
        // finding would say 50 pixels.
        if (text.right > kWindowWidth) {
            findings.push_back({line, head + std::to_string(text.right - kWindowWidth) +
                                          " pixels past the window's right edge and is cut"});
            return;
        }
        // Only a text that starts left of the preview counts, so one drawn inside the preview box
        // is not flagged.
        if (showSide_ && text.meets(preview_) && at.x < preview_.left) {
            findings.push_back({line, head + std::to_string(text.right - preview_.left) + " pixels into the preview box"});
            return;
        }
        for (const auto& [icon, caption] : icons_)
            if (icon.left > at.x && text.meets(icon)) {
                findings.push_back({line, head + std::to_string(text.right - icon.left) + " pixels into the icon of item " +
                                              quoted(caption)});
                return;
            }
    }

private:
    // Held by reference, so a Page must not outlive the probe passed to checkPageLayout.
    const TextWidth& width_;
    bool showSide_;
    Box preview_{};
    std::vector<std::pair<Box, std::string>> icons_;
};

}  // namespace

std::vector<LayoutFinding> checkPageLayout(int mode, const std::vector<ScriptEntry>& items,
                                           const std::optional<std::pair<int, std::string>>& about,
                                           const TextWidth& width) {
    std::vector<LayoutFinding> findings;
    // With no probe, no text can be measured and the check yields nothing.
    if (!width) return findings;
    std::vector<std::string> stored;
    stored.reserve(items.size());
    // layoutItems takes only the stored values; the findings' lines come from items, matched by
    // index.
    for (const ScriptEntry& item : items) stored.push_back(item.value);
    const PageLayout layout = layoutItems(mode, stored);
    Page page(mode, layout.showSide, width);
    for (const ItemView& view : layout.items)
        if (view.shown) page.addIcon(view.icon, view.caption);
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const ItemView& view = layout.items[i];
        if (!view.shown) continue;
        const int line = items[i].line;
        page.measure("caption", line, view.caption, view.caption, view.captionAt, kCaptionHeight,
                     kCaptionStyle, findings);
        // A greyed item's info is never shown.
        if (view.enabled && !trimBlanks(view.info).empty())
            page.measure("info text", line, view.info, view.info.substr(2), view.infoAt, kInfoHeight,
                         kLabelStyle, findings);
    }
    // The about text is only drawn with the side panel, so without it there is nothing to check.
    if (about && layout.showSide) {
        const std::string text = aboutText(about->second);
        // Lines are counted by '\r': two of them give three lines, and the box is three line
        // heights tall.
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\r')) + 1;
        const int height = lines * kAboutLineHeight;
        page.measure("about text", about->first, text, about->second, aboutLabelPosition(mode, height), height,
                     kAboutStyle, findings);
    }
    return findings;
}

}  // namespace qv::check

/*
 * Compares a language page with its base page item by item. A different item count gives one
 * finding on the page's line and nothing else. Otherwise, each position where the spacer flag
 * differs or the commands lead elsewhere gives a finding on that item's line. sameTarget counts
 * commands as equal when they match ignoring case, or when both are MENU commands whose pages
 * share a base name once any language page name is reduced to its base.
 */
#include "check/LanguageMatch.h"

#include "check/FindingWords.h"
#include "platform/AsciiText.h"
#include "script/ItemAction.h"
#include "script/LanguagePage.h"

namespace qv::check {
namespace {

// Two commands that do the same: equal but for case, or MENU commands of one
// page (a language page may name its own language's pages directly).
bool sameTarget(const std::string& a, const std::string& b) {
    if (equalsIgnoringCase(a, b)) return true;
    const ItemAction first = itemAction(a), second = itemAction(b);
    if (first.kind != ItemAction::Kind::Menu || second.kind != ItemAction::Kind::Menu) return false;
    // A page name that is no language page is its own base, trimmed.
    const auto baseOf = [](const std::string& page) {
        const auto name = languagePageName(trimBlanks(page));
        return name ? name->base : std::string(trimBlanks(page));
    };
    return equalsIgnoringCase(baseOf(first.argument), baseOf(second.argument));
}

}  // namespace

std::vector<LanguageDifference> languagePageDifferences(const std::string& baseName, const std::vector<ScriptEntry>& base,
                                                        const std::string& pageName, int pageLine,
                                                        const std::vector<ScriptEntry>& page) {
    std::vector<LanguageDifference> differences;
    const std::string ours = "[" + escapeControls(pageName) + "]", theirs = "[" + escapeControls(baseName) + "]";
    // With the counts differing, positions no longer line up, so item-by-item findings would pair
    // the wrong items.
    if (page.size() != base.size()) {
        differences.push_back({pageLine, ours + " has " + std::to_string(page.size()) + " items, " + theirs + " has " +
                                             std::to_string(base.size()) + ": its users see another menu"});
        return differences;
    }
    for (size_t i = 0; i < page.size(); ++i) {
        const std::string command(trimBlanks(page[i].fields().command)), baseCommand(trimBlanks(base[i].fields().command));
        // A spacer on one side only is reported even when both commands are empty and so compare
        // equal.
        if (page[i].isSpacer() != base[i].isSpacer() || !sameTarget(command, baseCommand))
            differences.push_back({page[i].line, "item " + std::to_string(i + 1) + " of " + ours + " does \"" +
                                                     escapeControls(command) + "\", in " + theirs + " \"" +
                                                     escapeControls(baseCommand) + "\""});
    }
    return differences;
}

}  // namespace qv::check

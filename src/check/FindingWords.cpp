/*
 * Builds the words findings use: a value quoted and cut to kQuotedBytes, a suggestion from
 * closestWord, and the key and colour names from the script's tables.
 */
#include "check/FindingWords.h"

#include "script/ColorNames.h"
#include "platform/AsciiText.h"
#include "script/ScriptKeys.h"

namespace qv::check {

std::string inQuotes(std::string_view text) {
    if (text.size() <= kQuotedBytes) return "'" + escapeControls(text) + "'";
    // E.g. a 500-byte value shows its first 200 bytes, then "...' (500 bytes)".
    return "'" + escapeControls(text.substr(0, kQuotedBytes)) + "...' (" + std::to_string(text.size()) + " bytes)";
}

std::string didYouMean(std::string_view word, const std::vector<std::string_view>& candidates, std::string_view before,
                       std::string_view after) {
    const std::string_view near = closestWord(word, candidates);
    // Only the candidate is escaped; before and after are added as given.
    return near.empty() ? std::string() : "; did you mean " + std::string(before) + escapeControls(near) + std::string(after) + "?";
}

std::vector<std::string_view> keyNames() {
    std::vector<std::string_view> names;
    for (const ScriptKey& key : scriptKeys()) names.push_back(key.name);
    return names;
}

std::string colourList() {
    std::string list;
    for (std::string_view word : colourWords()) list += (list.empty() ? "" : ", ") + std::string(word);
    return list;
}

}  // namespace qv::check

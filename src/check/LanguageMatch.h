#pragma once
// Whether a language page leads where its base page leads: the same number
// of items, and each item doing the same (a translation changes the words,
// not where an item goes). What differs, as findings' lines and texts.
#include <string>
#include <utility>
#include <vector>

#include "script/ScriptReader.h"

namespace qv::check {

struct LanguageDifference {
    int line;
    std::string text;
};

std::vector<LanguageDifference> languagePageDifferences(const std::string& baseName, const std::vector<ScriptEntry>& base,
                                                        const std::string& pageName, int pageLine,
                                                        const std::vector<ScriptEntry>& page);

}  // namespace qv::check

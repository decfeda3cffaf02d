#pragma once
// The starter menu's pages in more languages (qvzinfo new --lang de,fr):
// [Quvaro.ll] and [More.ll] with the starter's words in that language where
// the kit has them (German, French, Spanish), else in English to be
// translated, every item doing what it does on the English page.
#include <optional>
#include <string>

namespace qv::info {

// The sections for a comma-separated list of languages ("de,fr"), with the
// script's CR LF line ends; none, and problem set, for a list that names
// something that is no language.
std::optional<std::string> starterLanguagePages(const std::string& list, std::string& problem);

}  // namespace qv::info

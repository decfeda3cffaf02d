#pragma once
// The menu's own words (its boxes, its start window, a failed start in the
// status line) in the user's language: Qt's catalogues (translations/
// quvaro_LL.ts, compiled into the program by lrelease) through
// QCoreApplication::translate. English, as the string table has it, where
// there is no catalogue or no entry. The script's texts are the author's
// and never pass through here.
#include <string>
#include <string_view>
#include <vector>

namespace qv::menu {

// Installs the catalogue of the first of languages (most wanted first, as
// userLanguages gives them) that the program has; the language, or "" for
// none. Once, after the application exists.
std::string installKitTranslation(const std::vector<std::string>& languages);
// English again.
void removeKitTranslation();

// A text of the string table in the first of languages the program has a
// catalogue for, before the application exists (and without installing
// anything).
std::string kitTextIn(const std::vector<std::string>& languages, std::string_view english);

// A text of the string table in the installed language (as UTF-8); a failed
// start's "Could not start ..." keeps its program and reason and takes the
// language's frame. Any other text comes back as it is.
std::string kitText(std::string_view english);

}  // namespace qv::menu

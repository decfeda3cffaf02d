#pragma once
// Language pages: a section [NAME.ll] or [NAME.ll_CC] (ll a language, CC a
// region, as in locale names: [Quvaro.de], [Drivers.pt_BR]) is page NAME in
// that language; a three-letter language counts with its region only
// ([Page.ast_ES]). The menu opens it wherever it would open [NAME] for a user
// of that language; the checker and the preview read names the same way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct LanguagePageName {
    std::string base;      // NAME, as written
    std::string language;  // "de", "pt_BR": the language in locale form
};

// Whether a section's name is a language page's; the suffix is read
// without regard to case ("[Quvaro.DE]" is German too).
std::optional<LanguagePageName> languagePageName(std::string_view section);

// A language as a locale names it ("de_AT.UTF-8@euro", "pt-br") in locale
// form ("de_AT", "pt_BR"); none when it is no language (C, POSIX, empty,
// not letters).
std::optional<std::string> languageOfLocale(std::string_view locale);

// The suffixes to try for a language, most precise first: "de_AT" gives
// "de_AT" then "de".
std::vector<std::string> languageFallbacks(const std::string& language);

}  // namespace qv

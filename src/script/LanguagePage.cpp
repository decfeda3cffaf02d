/*
 * Recognises language codes in the last dot-part of section names and in locale strings, writing
 * them as a lower-case language with an upper-case region ("de_AT"), and lists the codes to try
 * for a language: the full one, then the language alone.
 */
#include "script/LanguagePage.h"

#include "platform/AsciiText.h"

namespace qv {
namespace {

bool lettersOnly(std::string_view text) {
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    // An empty text is not letters only.
    return !text.empty();
}

// "de", "de_AT", "pt-BR" in any case, as a language; none otherwise.
// A three-letter language (ast, fil) counts with its region only: alone,
// [Setup.exe] would be a language page.
std::optional<std::string> languageCode(std::string_view text) {
    const size_t cut = text.find_first_of("_-");
    const std::string_view language = text.substr(0, cut);
    // Without a region the language must be two letters, with one two or three: "ast_ES" and
    // "DE-at" (as "de_AT") are languages, "ast" is not.
    const size_t most = cut == std::string_view::npos ? 2 : 3;
    if (language.size() < 2 || language.size() > most || !lettersOnly(language)) return std::nullopt;
    std::string code = toLowerAscii(language);
    if (cut == std::string_view::npos) return code;
    const std::string_view region = text.substr(cut + 1);
    // The region must be exactly two letters, so "de_" and "en_US_x" fail.
    if (region.size() != 2 || !lettersOnly(region)) return std::nullopt;
    return code + "_" + toUpperAscii(region);
}

}  // namespace

std::optional<LanguagePageName> languagePageName(std::string_view section) {
    const size_t dot = section.rfind('.');
    // rfind makes "A.B.de" name "A.B" in German; a leading dot leaves no base name.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const auto language = languageCode(section.substr(dot + 1));
    // The hyphen languageCode accepts is refused in section names: "Main.pt_BR" is a language
    // page, "Main.pt-BR" is not.
    if (!language || section.substr(dot + 1).find('-') != std::string_view::npos) return std::nullopt;
    return LanguagePageName{std::string(section.substr(0, dot)), *language};
}

std::optional<std::string> languageOfLocale(std::string_view locale) {
    // Codeset and modifier go first: "de_DE.UTF-8" gives "de_DE", "sr_RS@latin" gives "sr_RS", and
    // "C.UTF-8" gives no language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") return std::nullopt;
    return languageCode(locale);
}

std::vector<std::string> languageFallbacks(const std::string& language) {
    std::vector<std::string> tried{language};
    // "de_AT" gives {"de_AT", "de"}; "de" gives {"de"} alone.
    if (const size_t cut = language.find('_'); cut != std::string::npos) tried.push_back(language.substr(0, cut));
    return tried;
}

}  // namespace qv

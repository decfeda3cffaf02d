/*
 * Works out the user's languages and maps page names to language pages. userLanguages reads --lang
 * or the locale variables; LanguageHeaders reads a script's headers once to collect language page
 * keys and languages; LanguagePages then says which section to open and which language shows.
 */
#include "menu/LanguageChoice.h"

#include <algorithm>
#include <cstdlib>

#include "platform/AsciiText.h"
#include "script/LanguagePage.h"
#include "script/ScriptReader.h"

namespace qv::menu {
namespace {

// Repeats are skipped, so each language keeps its first place; a fallback shared by two languages
// appears once.
void addWithFallbacks(std::vector<std::string>& languages, const std::string& language) {
    for (std::string& tried : languageFallbacks(language))
        if (std::find(languages.begin(), languages.end(), tried) == languages.end()) languages.push_back(std::move(tried));
}

// Collects the names of the language pages among the headers.
class LanguageHeaders : public ScriptVisitor {
public:
    bool header(const SectionHeader& header) override {
        // Returning true keeps the reader going through every header.
        if (const auto page = languagePageName(header.name); header.first && page) {
            keys.insert(header.key);
            languages.insert(page->language);
        }
        return true;
    }
    bool entry(const SectionHeader*, const ScriptEntry&) override { return true; }
    std::set<std::string> keys;
    std::set<std::string> languages;
};

}  // namespace

Environment processEnvironment() {
    // The value is read at each call; an unset variable gives "".
    return [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
}

std::vector<std::string> userLanguages(const Environment& environment, const std::string& chosen) {
    std::vector<std::string> languages;
    // --lang replaces the environment entirely; a value that names no language leaves the list
    // empty, which means no language.
    if (!chosen.empty()) {
        if (const auto language = languageOfLocale(chosen)) addWithFallbacks(languages, *language);
        return languages;
    }
    std::string locale;
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG wins: with only LANG=de_DE.UTF-8 set,
    // LANG decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = environment(name); !locale.empty()) break;
    const auto ownLanguage = languageOfLocale(locale);
    if (!ownLanguage) return languages;  // C, POSIX or none: LANGUAGE is not looked at
    const std::string list = environment("LANGUAGE");
    // Splits LANGUAGE at ':' (the last piece ends at the string's end) and adds each piece that
    // names a language, so "fr:de" tries fr's list before de's.
    for (size_t start = 0; start < list.size();) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (const auto language = languageOfLocale(std::string_view(list).substr(start, end - start)))
            addWithFallbacks(languages, *language);
        start = end + 1;
    }
    // The locale's own language is used only when LANGUAGE gave nothing usable.
    if (languages.empty()) addWithFallbacks(languages, *ownLanguage);
    return languages;
}

LanguagePages LanguagePages::ofScript(const std::string& path, std::vector<std::string> languages) {
    // With no language to look for, the script is not read at all.
    if (languages.empty()) return {};
    LanguageHeaders headers;
    readScript(path, headers);
    return LanguagePages(std::move(languages), std::move(headers.keys));
}

std::vector<std::string> scriptLanguages(const std::string& path) {
    LanguageHeaders headers;
    readScript(path, headers);
    return {headers.languages.begin(), headers.languages.end()};
}

std::string LanguagePages::shownLanguage() const {
    for (const std::string& language : languages_) {
        // Matches by upper-case suffix: "de" gives ".DE", so "MAIN.DE" matches, and a key must be
        // longer than its suffix.
        const std::string suffix = "." + toUpperAscii(language);
        for (const std::string& key : pageKeys_)
            if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
                return language;
    }
    return {};
}

std::string LanguagePages::pageFor(const std::string& name) const {
    if (pageKeys_.empty()) return name;
    // For " main " with languages {"de_AT", "de"} and keys {"MAIN.DE"}, this returns "main.de":
    // the trimmed name plus the language as written.
    const std::string base(trimBlanks(name));
    const std::string key = toUpperAscii(base);
    for (const std::string& language : languages_)
        if (pageKeys_.count(key + "." + toUpperAscii(language))) return base + "." + language;
    return name;
}

}  // namespace qv::menu

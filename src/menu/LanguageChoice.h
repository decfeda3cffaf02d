#pragma once
// Which pages of a script the menu shows: the user's languages, by the rules
// every GNU/Linux program follows (LANGUAGE, a list tried in order and
// ignored when the locale is C or POSIX; else LC_ALL, LC_MESSAGES, LANG),
// or the one --lang names; and the script's language pages for them, read
// from its headers once. A script without language pages opens its pages as
// it always did.
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qv::menu {

// An environment variable's value ("" when unset).
using Environment = std::function<std::string(const char* name)>;
Environment processEnvironment();

// The language suffixes to try, most wanted first ("de_AT", "de", ...);
// chosen: what --lang named (empty: none). Empty: no language (C).
std::vector<std::string> userLanguages(const Environment& environment, const std::string& chosen = {});

// The languages of a script's language pages, in the order of their names.
std::vector<std::string> scriptLanguages(const std::string& path);

class LanguagePages {
public:
    LanguagePages() = default;
    LanguagePages(std::vector<std::string> languages, std::set<std::string> pageKeys)
        : languages_(std::move(languages)), pageKeys_(std::move(pageKeys)) {}
    // The language pages of the script at path (its headers read once; not
    // at all without a language to look for).
    static LanguagePages ofScript(const std::string& path, std::vector<std::string> languages);

    // The section the menu opens for page name: [name.ll_CC] or [name.ll]
    // of the first language the script has, else name.
    std::string pageFor(const std::string& name) const;
    // The first of the user's languages the script has pages in; "" when none
    // (the script's own pages show).
    std::string shownLanguage() const;

private:
    std::vector<std::string> languages_;
    std::set<std::string> pageKeys_;  // the language pages' names, upper case
};

}  // namespace qv::menu

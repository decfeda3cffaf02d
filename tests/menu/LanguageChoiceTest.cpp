// The user's languages from the environment (LANGUAGE lists, C and POSIX, regions falling back to their language,
// --lang), the page opened for them, language page names, and a script without language pages opened as it was.
#include <gtest/gtest.h>

#include <map>

#include "menu/LanguageChoice.h"
#include "script/LanguagePage.h"
#include "support/TempDir.h"

namespace {

using qv::menu::LanguagePages;
using qv::menu::userLanguages;

// One environment: the variables that are set, the --lang value, the language list expected from
// them, and the page expected for them.
struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string chosen;  // --lang
    std::vector<std::string> languages;
    const char* page;  // opened for "Quvaro" when the script has .de, .de_AT, .fr, .ja and .pt_BR pages
};
void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class LanguageChoiceTest : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(LanguageChoiceTest, TheEnvironmentChoosesThePage) {
    const EnvironmentCase& c = GetParam();
    // The lookup stands in for the process environment; a name missing from the map reads as an
    // empty string, so unset and empty look the same.
    const std::vector<std::string> languages = userLanguages(
        [&](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string() : found->second;
        },
        c.chosen);
    EXPECT_EQ(languages, c.languages);
    // Sections are given upper-cased; the chosen page keeps the caller's spelling of the base and
    // writes the language in lower case and the region in upper case.
    const LanguagePages pages(languages, {"QUVARO.DE", "QUVARO.DE_AT", "QUVARO.FR", "QUVARO.JA", "QUVARO.PT_BR"});
    EXPECT_EQ(pages.pageFor("Quvaro"), c.page);
}

// LC_ALL beats LC_MESSAGES, which beats LANG; the codeset and an @ modifier are dropped, and a
// region is followed by its bare language. In "it:fr:de" there is no it page, so the first
// language in the list with a page, fr, wins. Under C, C.UTF-8 or POSIX, LANGUAGE is ignored and
// no language is used, and --lang replaces the environment entirely.
INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageChoiceTest,
    testing::Values(
        EnvironmentCase{"lang_german", {{"LANG", "de_DE.UTF-8"}}, "", {"de_DE", "de"}, "Quvaro.de"},
        EnvironmentCase{"region_of_its_own", {{"LANG", "de_AT.UTF-8"}}, "", {"de_AT", "de"}, "Quvaro.de_AT"},
        EnvironmentCase{"lc_all_wins", {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "ja_JP"}}, "",
                        {"fr_FR", "fr"}, "Quvaro.fr"},
        EnvironmentCase{"lc_messages_before_lang", {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "de_DE"}}, "", {"ja_JP", "ja"},
                        "Quvaro.ja"},
        EnvironmentCase{"language_list_in_order", {{"LANGUAGE", "it:fr:de"}, {"LANG", "de_DE.UTF-8"}}, "",
                        {"it", "fr", "de"}, "Quvaro.fr"},
        EnvironmentCase{"language_list_with_regions", {{"LANGUAGE", "pt_BR:pt"}, {"LANG", "pt_BR.UTF-8"}}, "",
                        {"pt_BR", "pt"}, "Quvaro.pt_BR"},
        EnvironmentCase{"language_ignored_under_c", {{"LANGUAGE", "fr:de"}, {"LANG", "C"}}, "", {}, "Quvaro"},
        EnvironmentCase{"language_ignored_under_posix", {{"LANGUAGE", "fr"}, {"LC_ALL", "POSIX"}}, "", {}, "Quvaro"},
        EnvironmentCase{"c_utf8_is_c", {{"LANG", "C.UTF-8"}}, "", {}, "Quvaro"},
        EnvironmentCase{"nothing_set", {}, "", {}, "Quvaro"},
        EnvironmentCase{"a_language_without_a_page", {{"LANG", "it_IT.UTF-8"}}, "", {"it_IT", "it"}, "Quvaro"},
        EnvironmentCase{"modifier_dropped", {{"LANG", "de_DE@euro"}}, "", {"de_DE", "de"}, "Quvaro.de"},
        EnvironmentCase{"lang_option_wins", {{"LANG", "de_DE.UTF-8"}}, "ja", {"ja"}, "Quvaro.ja"},
        EnvironmentCase{"lang_option_with_a_region", {}, "pt_BR", {"pt_BR", "pt"}, "Quvaro.pt_BR"}),
    [](const testing::TestParamInfo<EnvironmentCase>& info) { return std::string(info.param.name); });

TEST(LanguagePageNameTest, SuffixesThatAreLanguages) {
    // The suffix after the last dot is the language: lower-cased, with any region upper-cased,
    // while earlier dots stay in the base, as in Setup.files.
    for (const auto& [section, base, language] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"Quvaro.de", "Quvaro", "de"}, {"Drivers.pt_BR", "Drivers", "pt_BR"}, {"Default.JA", "Default", "ja"},
             {"Setup.files.fr", "Setup.files", "fr"}, {"X.de_at", "X", "de_AT"}, {"Page.ast_ES", "Page", "ast_ES"}}) {
        const auto name = qv::languagePageName(section);
        ASSERT_TRUE(name) << section;
        EXPECT_EQ(name->base, base);
        EXPECT_EQ(name->language, language);
    }
    // Rejected: no suffix, a non-letter or single letter, a trailing underscore, a hyphen, a
    // three-letter region, an empty base, and three letters with no region.
    for (const std::string section : {"Quvaro", "Setup.exe", "Page.1", "Page.d", "Page.de_", "Page.de-AT", ".de", "Page.de_AUT", "Page.ast"})
        EXPECT_FALSE(qv::languagePageName(section)) << section;
}

// Read from the script's headers: only first headers count, the base page
// stays where no language page is, and a script without any opens as ever.
TEST(LanguagePagesTest, TheScriptsOwnPagesAreFound) {
    qv::test::TempDir dir;
    dir.write("menu.def", "[Quvaro]\nTITLE=Menu\n[Quvaro.de]\nTITLE=Menü\n[Drivers]\nTITLE=D\n[default.JA]\nTITLE=x\n");
    // The pages are read from the script's own headers, and the languages are tried in order:
    // de_AT has no page, so de is used.
    const LanguagePages german = LanguagePages::ofScript((dir.path() / "menu.def").string(), {"de_AT", "de"});
    EXPECT_EQ(german.pageFor("Quvaro"), "Quvaro.de");
    // The name is matched without its blanks and without regard to case, and the answer keeps the
    // caller's spelling of the base.
    EXPECT_EQ(german.pageFor(" quvaro "), "quvaro.de");
    // Drivers has no de page, so the base page stays.
    EXPECT_EQ(german.pageFor("Drivers"), "Drivers");
    EXPECT_EQ(german.pageFor("Quvaro.de"), "Quvaro.de") << "a language page named directly";
    // The header "default.JA" is found for "Default" and is given back as "Default.ja".
    EXPECT_EQ(LanguagePages::ofScript((dir.path() / "menu.def").string(), {"ja"}).pageFor("Default"), "Default.ja");

    dir.write("plain.def", "[Quvaro]\nTITLE=Menu\n[Drivers]\nTITLE=D\n");
    const LanguagePages plain = LanguagePages::ofScript((dir.path() / "plain.def").string(), {"de"});
    // With no language pages at all, every name comes back as given, blanks included.
    for (const std::string page : {"Quvaro", "Drivers", "Default", " x "}) EXPECT_EQ(plain.pageFor(page), page);
}

}  // namespace

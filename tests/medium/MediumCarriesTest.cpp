// What a medium carries for its items (the files and folders RUN command lines name, the programs the user's system is to have) and the checker's gate before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/MediumRunFixture.h"

namespace {

namespace fs = std::filesystem;
using qv::test::kScript;
using qv::test::MediumRunTest;
using qv::test::Ran;
using qv::test::text;

// Counts only an exact, whole-line match among the sink's lines; a line that merely contains the
// text does not count.
bool logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each case writes the script as kScript plus its item lines, makes each listed file beside it
// with the content "content of NAME", and builds the medium into ../medium.
struct CarryCase {
    std::string name;
    std::string items;                     // item lines after the main page's own
    std::vector<std::string> files;        // made beside the script
    // Paths are as written beside the script, not as the item spells them: "DOCS\Manual" carries
    // docs/manual/index.html, because the content must equal "content of " plus this same path.
    std::vector<std::string> carried;      // on the medium
    std::vector<std::string> notCarried;   // not on it
    std::vector<std::string> logLines;     // in the summary
    int status = qv::medium::kExitComplete;
};

// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

class MediumCarriesTest : public MediumRunTest, public testing::WithParamInterface<CarryCase> {};

TEST_P(MediumCarriesTest, TheItemsNamesTravelOrAreExpectedOnTheUsersSystem) {
    const CarryCase& c = GetParam();
    dir.write("src/menu.def", std::string(kScript) + c.items);
    for (const std::string& file : c.files) dir.write("src/" + file, "content of " + file);
    const Ran ran = medium({"menu.def", "../medium"});
    // On a wrong status, prints both the standard error and every summary line, since either may
    // hold the reason.
    EXPECT_EQ(ran.status, c.status) << ran.err << testing::PrintToString(sink.lines);
    const fs::path medium = dir.path() / "medium";
    for (const std::string& file : c.carried) EXPECT_EQ(text(medium / file), "content of " + file) << file;
    for (const std::string& file : c.notCarried) EXPECT_FALSE(fs::exists(medium / file)) << file;
    for (const std::string& line : c.logLines) EXPECT_TRUE(logged(sink.lines, line)) << line << "\n" << testing::PrintToString(sink.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Items, MediumCarriesTest,
    testing::Values(
        CarryCase{"a_document_an_opener_shows", "ITEM=Notes|i|s|RUN xdg-open notes/release-notes.html|icon.png|\n",
                  {"notes/release-notes.html"}, {"notes/release-notes.html"}, {},
                  {"Carried, named by an item: notes/release-notes.html (RUN, line 4)",
                   "Expected on the user's system: xdg-open (RUN, line 4)"}},
        CarryCase{"a_folder_argument_case_blind", "ITEM=Docs|i|s|RUN xdg-open DOCS\\Manual|icon.png|\n",
                  {"docs/manual/index.html", "docs/manual/pics/a.png", "docs/other.txt"},
                  {"docs/manual/index.html", "docs/manual/pics/a.png"}, {"docs/other.txt"},
                  {"Carried, named by an item: DOCS\\Manual (RUN, line 4)"}},
        CarryCase{"words_naming_nothing_stay_words", "ITEM=Web|i|s|RUN xdg-open https://example.org --new ..|icon.png|\n",
                  {}, {}, {"https:", "--new"}, {"Expected on the user's system: xdg-open (RUN, line 4)"}},
        CarryCase{"system_programs_missing_here_are_a_warning_only",
                  "ITEM=Abs|i|s|RUN /usr/bin/no-such-opener readme.txt|icon.png|\nITEM=Bare|i|s|RUN no-such-tool|icon.png|\n",
                  {"readme.txt"}, {"readme.txt"}, {},
                  {"Expected on the user's system: /usr/bin/no-such-opener (RUN, line 4) (warning: not on this machine either)",
                   "Expected on the user's system: no-such-tool (RUN, line 5) (warning: not on this machine either)"}},
        CarryCase{"a_program_with_a_folder_found_nowhere_is_missing", "ITEM=Setup|i|s|RUN setup/install.sh|icon.png|\n",
                  {}, {}, {}, {"Not found, left out of the medium: setup/install.sh (RUN, line 4)"},
                  qv::medium::kExitFilesMissing}),
    [](const testing::TestParamInfo<CarryCase>& info) { return info.param.name; });

// The checker's verdict decides before anything is written; --no-check skips it.
TEST_F(MediumRunTest, AScriptWithErrorsWritesNothingUnlessTheCheckIsSkipped) {
    // The lambda captures both by reference, so changing verdict between runs changes what the
    // next check returns, and checked records each script name it was given.
    std::vector<std::string> checked;
    int verdict = 1;
    checkScript = [&](const std::string& script) {
        checked.push_back(script);
        return verdict;
    };
    // A verdict of 1 refuses both a folder and an image output; the checker runs once per run,
    // hence the two "menu.def" entries.
    Ran ran = medium({"menu.def", "../medium"});
    EXPECT_EQ(ran.status, qv::medium::kExitFailure);
    EXPECT_NE(ran.err.find("menu.def: the checker found errors; nothing was written"), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(dir.path() / "medium"));
    EXPECT_EQ(medium({"menu.def", "../disc.iso"}).status, qv::medium::kExitFailure);
    EXPECT_FALSE(fs::exists(dir.path() / "disc.iso"));
    EXPECT_EQ(checked, (std::vector<std::string>{"menu.def", "menu.def"}));

    // A verdict above 1 is passed on as the run's own status, so 130 from a stopped check becomes
    // the exit status and still nothing is written.
    verdict = 130;  // the check was stopped by a signal
    EXPECT_EQ(medium({"menu.def", "../medium"}).status, 130);
    EXPECT_FALSE(fs::exists(dir.path() / "medium"));

    // Three calls so far (two at verdict 1, one at 130); the count must stay at 3 if --no-check
    // really skips the checker.
    ran = medium({"--no-check", "menu.def", "../medium"});
    EXPECT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    EXPECT_EQ(checked.size(), 3u) << "--no-check does not run the checker";
    EXPECT_TRUE(fs::exists(dir.path() / "medium/MENU.EXE"));

    // Zero means warnings only, which without --strict lets the image be written.
    verdict = 0;  // warnings only
    EXPECT_EQ(medium({"menu.def", "../disc.iso"}).status, qv::medium::kExitComplete);
    EXPECT_TRUE(fs::exists(dir.path() / "disc.iso"));
}

// The freedesktop tools and what --expect declares are the user's
// system's without a warning; --strict makes the checker's warnings stop the
// run, and says so.
TEST_F(MediumRunTest, ExpectedProgramsAndTheStrictCheck) {
    // qv-tool is declared with --expect and xdg-email is one of the freedesktop tools; neither log
    // line may carry the "not on this machine either" warning, which the exact match in logged
    // enforces.
    dir.write("src/menu.def", std::string(kScript) + "ITEM=T|i|s|RUN qv-tool|icon.png|\nITEM=M|i|s|RUN xdg-email|icon.png|\n");
    Ran ran = medium({"--expect", "qv-tool", "menu.def", "../medium"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    EXPECT_TRUE(logged(sink.lines, "Expected on the user's system: qv-tool (RUN, line 4)")) << testing::PrintToString(sink.lines);
    EXPECT_TRUE(logged(sink.lines, "Expected on the user's system: xdg-email (RUN, line 5)"));

    // Under --strict the refusal names warnings too, since the checker's status no longer
    // separates errors from warnings.
    checkScript = [](const std::string&) { return 1; };
    ran = medium({"--strict", "menu.def", "../strict"});
    EXPECT_EQ(ran.status, qv::medium::kExitFailure);
    EXPECT_NE(ran.err.find("the checker found errors or warnings (--strict); nothing was written"), std::string::npos)
        << ran.err;
    EXPECT_FALSE(fs::exists(dir.path() / "strict"));
    // The pair is refused outright as contradictory, whatever the checker would say.
    ran = medium({"--strict", "--no-check", "menu.def", "../strict"});
    EXPECT_EQ(ran.status, qv::medium::kExitFailure);
    EXPECT_NE(ran.err.find("--strict and --no-check ask for opposite things"), std::string::npos) << ran.err;
}

}  // namespace

// qvzinfo check: scripts and packages, the output lines and the exit statuses.
#include <gtest/gtest.h>

#include "support/CompressedPackage.h"
#include "support/QvzinfoRun.h"
#include "support/TempDir.h"

namespace {

using qv::test::qvzinfo;
using qv::test::ScopedCurrentDir;
using qv::test::TempDir;

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(CheckCommandTest, AScriptsFindingsInEditorFormatAndItsStatus) {
    TempDir dir;
    dir.write("menu.def", "[Quvaro]\nBACKCOLOR=bleu\nTITEL=x\nITEM=Go|||MENU Tools||\n[Tools]\nITEM=Back|||MENU Quvaro||\n");
    ScopedCurrentDir cd(dir.path());
    const auto ran = qvzinfo({"check", "menu.def"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out,
              "menu.def:2: error: colour 'bleu' is neither a colour name nor a number: BACKCOLOR is ignored; did you mean "
              "blue? (the names: black, blue, green, cyan, red, magenta, brown, lgray, dgray, lblue, lgreen, lcyan, lred, "
              "pink, yellow, white; the numbers 0 to 15; or #RRGGBB)\n"
              "menu.def:3: warning: unknown key 'TITEL' is ignored; did you mean TITLE?\n");
    EXPECT_EQ(ran.err, "");

    dir.write("menu.def", "[Quvaro]\nTITEL=x\nITEM=Q|||QUIT||\n");
    EXPECT_EQ(qvzinfo({"check", "menu.def"}).status, 0);  // warnings only
    dir.write("menu.def", "[Quvaro]\nITEM=Q|||QUIT||\n");
    const auto clean = qvzinfo({"check", "menu.def"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");
}

// --strict: a warning fails the check as an error does, as compilers' -Werror.
TEST(CheckCommandTest, StrictCountsWarningsAsErrors) {
    TempDir dir;
    ScopedCurrentDir cd(dir.path());
    dir.write("menu.def", "[Quvaro]\nTITEL=x\nITEM=Q|||QUIT||\n");
    for (const auto& arguments : {std::vector<std::string>{"check", "--strict", "menu.def"},
                                  std::vector<std::string>{"--strict", "check", "menu.def"}}) {
        const auto ran = qvzinfo(arguments);
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.out, "menu.def:2: error: unknown key 'TITEL' is ignored; did you mean TITLE?\n");
    }
    dir.write("menu.def", "[Quvaro]\nITEM=Q|||QUIT||\n");
    EXPECT_EQ(qvzinfo({"check", "--strict", "menu.def"}).status, 0);
}

struct ExpectCase {
    const char* name;
    std::vector<std::string> arguments;  // before the script's name
    int status;
};
void PrintTo(const ExpectCase& c, std::ostream* os) { *os << c.name; }
class CheckExpectTest : public testing::TestWithParam<ExpectCase> {};

// A program of the user's system that this machine lacks: the freedesktop
// tools pass as they are, another passes --strict once --expect declares it.
TEST_P(CheckExpectTest, ProgramsOfTheUsersSystemPassWhenExpected) {
    const ExpectCase& c = GetParam();
    TempDir dir;
    ScopedCurrentDir cd(dir.path());
    dir.write("menu.def", "[Quvaro]\nITEM=Web|||RUN xdg-open https://example.org||\nITEM=T|||RUN qv-no-such-tool||\n");
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("menu.def");
    const auto ran = qvzinfo(arguments);
    EXPECT_EQ(ran.status, c.status) << ran.out;
    EXPECT_EQ(ran.out.find("xdg-open"), std::string::npos) << ran.out;
}

INSTANTIATE_TEST_SUITE_P(
    Expect, CheckExpectTest,
    testing::Values(ExpectCase{"undeclared_warns", {"check"}, 0},
                    ExpectCase{"undeclared_fails_strict", {"check", "--strict"}, 1},
                    ExpectCase{"declared_passes_strict", {"check", "--strict", "--expect", "qv-no-such-tool"}, 0},
                    ExpectCase{"declared_before_the_command", {"--expect", "qv-no-such-tool", "--strict", "check"}, 0},
                    ExpectCase{"another_declared", {"check", "--strict", "--expect", "qv-other"}, 1}),
    [](const testing::TestParamInfo<ExpectCase>& info) { return std::string(info.param.name); });

// Run from another folder than the script's: its files are looked for
// here, and the check says so, with the cd that mends it; a program beside
// the script is not called the user's system's.
TEST(CheckCommandTest, FromAnotherFolderTheHintIsGiven) {
    TempDir dir;
    dir.write("disc/menu.def", "[Quvaro]\nBACKPICTURE=back.png\nITEM=Go|||RUN install.sh||\n");
    dir.write("disc/back.png", "not looked for here");
    dir.write("disc/install.sh", "#!/bin/sh\n");
    ScopedCurrentDir cd(dir.path());
    const auto ran = qvzinfo({"check", "disc/menu.def"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.out.find("disc/menu.def:2: error: file 'back.png' does not exist"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("disc/menu.def:3: warning: program 'install.sh' is beside the script, but its files are looked for in"),
              std::string::npos)
        << ran.out;
    EXPECT_NE(ran.out.find("disc/menu.def:1: note: Files were looked for in "), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("run the same command from there (cd disc)"), std::string::npos) << ran.out;

    ScopedCurrentDir there(dir.path() / "disc");
    const auto right = qvzinfo({"check", "menu.def"});
    EXPECT_EQ(right.out.find("note:"), std::string::npos) << right.out;
}

// A package's script is its first entry and its files are its entries:
// a picture that was packed counts, one that was not does not.
TEST(CheckCommandTest, APackageIsCheckedByItsEntries) {
    TempDir dir;
    dir.write("menu.qvz", qv::test::compressedPackage(
                              {{"MENU.DEF", bytes("[Quvaro]\nBACKPICTURE=back.png\nITEM=Q|||QUIT|icon.png|\n")},
                               {"BACK.PNG", bytes("not read: no probes here")}}));
    ScopedCurrentDir cd(dir.path());
    const auto ran = qvzinfo({"check", "menu.qvz"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "menu.qvz:3: error: file 'icon.png' does not exist\n");
}

TEST(CheckCommandTest, UnreadableInputsAreUsageErrors) {
    TempDir dir;
    ScopedCurrentDir cd(dir.path());
    EXPECT_EQ(qvzinfo({"check", "missing.def"}).status, 2);
    EXPECT_EQ(qvzinfo({"check", "."}).status, 2);
    EXPECT_EQ(qvzinfo({"check"}).status, 2);
    dir.write("damaged.qvz", qv::test::asCompanion(bytes("qvZ\x01\x02")));
    EXPECT_EQ(qvzinfo({"check", "damaged.qvz"}).status, 2);
}

}  // namespace

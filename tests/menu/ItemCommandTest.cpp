// Splitting item commands, INF names, install command expansion and command-line splitting.
#include <gtest/gtest.h>

#include "menu/ItemCommand.h"
#include "platform/ProcessStarter.h"

namespace {

using qv::splitCommand;
using Args = std::vector<std::string>;

// A command as written in a script, with the verb and argument it should split into.
struct SplitCase {
    std::string command, verb, argument;
};

// Quotes the command so that leading and trailing blanks show in a failure.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.command << '"'; }

class SplitCommandTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandTest, SplitsAtTheFirstBlankTheVerbInUpperCase) {
    const auto split = splitCommand(GetParam().command);
    EXPECT_EQ(split.verb, GetParam().verb);
    EXPECT_EQ(split.argument, GetParam().argument);
}

// "  MENU   Tools  " gives MENU and "  Tools": blanks before the verb are skipped, one blank after
// it is taken as the split, and trailing blanks go. In "run\tX" a tab is not a split, so the whole
// of it becomes the upper-cased verb.
INSTANTIATE_TEST_SUITE_P(Commands, SplitCommandTest,
                         testing::Values(SplitCase{"run setup.exe /q", "RUN", "setup.exe /q"},
                                         SplitCase{"RUN Docs/ReadMe.html --Lang=de", "RUN", "Docs/ReadMe.html --Lang=de"},
                                         SplitCase{"  MENU   Tools  ", "MENU", "  Tools"},
                                         SplitCase{"QUIT", "QUIT", ""}, SplitCase{"quit now", "QUIT", "now"},
                                         SplitCase{"RUN", "RUN", ""}, SplitCase{"", "", ""},
                                         SplitCase{"run\tX", "RUN\tX", ""}, SplitCase{"inf a b", "INF", "a b"}));

TEST(ItemCommandTest, InfNamesAreMadeAbsolute) {
    using qv::absoluteInfName;
    // An absolute name is kept; a relative one is joined to the folder, backslashes become
    // slashes, and a folder ending in a slash, including the root, gets no second slash.
    EXPECT_EQ(absoluteInfName("/media/cd/SETUP.INF", "/home/u"), "/media/cd/SETUP.INF");
    EXPECT_EQ(absoluteInfName("SETUP.INF", "/media/cd"), "/media/cd/SETUP.INF");
    EXPECT_EQ(absoluteInfName("DRIVERS\\SETUP.INF", "/media/cd/"), "/media/cd/DRIVERS/SETUP.INF");
    EXPECT_EQ(absoluteInfName("SETUP.INF", "/"), "/SETUP.INF");
}

TEST(ItemCommandTest, InstallCommandTakesTheFileAsOneArgument) {
    using qv::menu::expandInstallCommand;
    // The template is split once, before expansion, so the quotes around %1 are consumed then; a
    // file name with a blank still stays inside its one word.
    const Args templ = qv::splitCommandLine("/usr/bin/installer --file=\"%1\" %1%1");
    EXPECT_EQ(expandInstallCommand(templ, "/cd/A B.INF"),
              (Args{"/usr/bin/installer", "--file=/cd/A B.INF", "/cd/A B.INF/cd/A B.INF"}));
    // A quote in the file name is kept literally and does not split the word.
    EXPECT_EQ(expandInstallCommand(templ, "/x\" --evil"), (Args{"/usr/bin/installer", "--file=/x\" --evil", "/x\" --evil/x\" --evil"}));
    // Only %1 is replaced; %2 and a lone percent sign stay as written.
    EXPECT_EQ(expandInstallCommand({"x", "%2", "100%"}, "F"), (Args{"x", "%2", "100%"}));
}

TEST(ItemCommandTest, CommandLinesSplitAtBlanksWithQuotesGrouping) {
    using qv::splitCommandLine;
    EXPECT_EQ(splitCommandLine("SETUP.EXE /Q"), (Args{"SETUP.EXE", "/Q"}));
    EXPECT_EQ(splitCommandLine("  \"PROGRAM FILES\\X.EXE\"  A\tB "), (Args{"PROGRAM FILES\\X.EXE", "A", "B"}));
    // Quotes group blanks and are removed, joining with the text around them; an empty pair of
    // quotes still gives an empty word.
    EXPECT_EQ(splitCommandLine("A\"B C\"D \"\""), (Args{"AB CD", ""}));
    EXPECT_EQ(splitCommandLine(""), Args{});
}

}  // namespace

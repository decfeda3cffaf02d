// The creator's command line: usage, options anywhere, derived and refused package names.
#include <gtest/gtest.h>

#include "creator/CommandLine.h"

namespace {

using qv::creator::CommandLine;
using qv::creator::parseCommandLine;
using Outcome = CommandLine::Outcome;

// One expected parse: the raw line, the outcome, and the fields it should yield; the three flags
// default to false, so rows name them only when set.
struct LineCase {
    std::string raw;
    Outcome outcome;
    std::string script;
    std::string package;
    bool selfRunning = false;
    bool quiet = false;
    bool autorun = false;
};

// Lets gtest label each failing case by its quoted raw line instead of a byte dump of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.raw << '"'; }

class CommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ParsesAsTheCreatorReadsIt) {
    const LineCase& c = GetParam();
    const CommandLine line = parseCommandLine(c.raw);
    EXPECT_EQ(line.outcome, c.outcome);
    // Usage rows carry empty names, so no field is checked for them.
    if (c.outcome == Outcome::Usage) return;
    EXPECT_EQ(line.scriptFile, c.script);
    EXPECT_EQ(line.packageFile, c.package);
    EXPECT_EQ(line.selfRunning, c.selfRunning);
    EXPECT_EQ(line.quietClose, c.quiet);
    EXPECT_EQ(line.autorunSubstituted, c.autorun);
}

// Traced cases: "menu.def" derives MENU.QVZ, and /S in any position switches it to MENU.EXE. A
// given package name is kept, upper-cased, and "/SX" counts as that name. A leading dot on the
// file name is dropped before deriving, so ".def" gives DEF.EXE. QUVARO or QVZPACK with /S derives
// AUTORUN.EXE and sets autorun. The same names as an explicit package are refused, with or without
// extension or directory. Outer blanks are trimmed, while an inner blank reaches the package name
// and gives UsageOnly.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    testing::Values(
        LineCase{"", Outcome::Usage, "", ""}, LineCase{"/?", Outcome::Usage, "", ""},
        LineCase{"menu.def ?", Outcome::Usage, "", ""},
        LineCase{"menu.def", Outcome::Run, "MENU.DEF", "MENU.QVZ"},
        LineCase{"menu.def /s", Outcome::Run, "MENU.DEF", "MENU.EXE", true},
        LineCase{"/S menu.def", Outcome::Run, "MENU.DEF", "MENU.EXE", true},
        LineCase{"menu.def /S out.qvz", Outcome::Run, "MENU.DEF", "OUT.QVZ", true},
        LineCase{"menu.def /q out.qvz /S", Outcome::Run, "MENU.DEF", "OUT.QVZ", true, true},
        LineCase{"menu.def /SX", Outcome::Run, "MENU.DEF", "/SX"},
        LineCase{"menu.v2.def", Outcome::Run, "MENU.V2.DEF", "MENU.QVZ"},
        LineCase{"..\\menu.def", Outcome::Run, "..\\MENU.DEF", "..\\MENU.QVZ"},
        LineCase{"./menu.def /S", Outcome::Run, "./MENU.DEF", "./MENU.EXE", true},
        LineCase{".def /S", Outcome::Run, ".DEF", "DEF.EXE", true},
        LineCase{"cd/.menu.def", Outcome::Run, "CD/.MENU.DEF", "CD/MENU.QVZ"},
        LineCase{"cd/menu.def", Outcome::Run, "CD/MENU.DEF", "CD/MENU.QVZ"},
        LineCase{"quvaro.def /S", Outcome::Run, "QUVARO.DEF", "AUTORUN.EXE", true, false, true},
        LineCase{"qvzpack /S", Outcome::Run, "QVZPACK", "AUTORUN.EXE", true, false, true},
        LineCase{"cd\\quvaro.def /S", Outcome::Run, "CD\\QUVARO.DEF", "CD\\AUTORUN.EXE", true, false, true},
        LineCase{"quvaro.def", Outcome::Run, "QUVARO.DEF", "QUVARO.QVZ"},
        LineCase{"menu.def quvaro.exe", Outcome::NameRefused, "MENU.DEF", "QUVARO.EXE"},
        LineCase{"menu.def QvzPack.exe", Outcome::NameRefused, "MENU.DEF", "QVZPACK.EXE"},
        LineCase{"menu.def bin/quvaro", Outcome::NameRefused, "MENU.DEF", "BIN/QUVARO"},
        LineCase{"menu.def c:\\x\\qvzpack", Outcome::NameRefused, "MENU.DEF", "C:\\X\\QVZPACK"},
        LineCase{"menu.def out one.qvz", Outcome::UsageOnly, "MENU.DEF", "OUT ONE.QVZ"},
        LineCase{"menu.def  out.qvz", Outcome::UsageOnly, "MENU.DEF", " OUT.QVZ"},
        LineCase{"  menu.def  ", Outcome::Run, "MENU.DEF", "MENU.QVZ"}));

// Exactly one blank goes between neighbours, so an empty argument leaves two blanks side by side,
// and no arguments give an empty line.
TEST(CommandLineJoinTest, ArgumentsAreJoinedBySingleBlanks) {
    EXPECT_EQ(qv::creator::joinArguments({}), "");
    EXPECT_EQ(qv::creator::joinArguments({"menu.def", "/S"}), "menu.def /S");
    EXPECT_EQ(qv::creator::joinArguments({"a", "", "b"}), "a  b");
}

}  // namespace

// Reading a menu script section: headers, comments, key lines, the item limit, the line bound, and key values.
#include <gtest/gtest.h>

#include "menu/MenuScript.h"
#include "menu/FileRule.h"
#include "script/ScriptValues.h"
#include "platform/LineReader.h"
#include "support/TempDir.h"

namespace {

using namespace qv;
using namespace qv::menu;
using qv::ItemFields;
using qv::splitItemFields;
using Status = SectionRead::Status;

// Each test gets its own temporary folder; read writes the script to menu.def there and reads one
// named section, so a later call in the same test replaces the earlier script.
class MenuScriptTest : public testing::Test {
protected:
    SectionRead read(const std::string& script, const std::string& name) {
        return readSection(dir.write("menu.def", script).string(), name);
    }
    // Flattens the section to "KEY=value" strings so a whole section compares in one check; keys
    // come back upper-cased (x=1 reads as X=1) while values keep their case.
    static std::vector<std::string> keys(const SectionRead& r) {
        std::vector<std::string> out;
        for (const auto& line : r.lines) out.push_back(line.key + "=" + line.value);
        return out;
    }
    qv::test::TempDir dir;
};

TEST_F(MenuScriptTest, HeadersMatchWithoutRegardToCaseOrOuterSpaces) {
    // Header and asked name are both trimmed of outer spaces and compared without regard to case,
    // so all nine pairs match.
    for (const char* header : {"[Main]", "  [MAIN]  ", "[main]"})
        for (const char* name : {"main", "Main", " MAIN "})
            EXPECT_EQ(read(std::string(header) + "\r\nTITLE=x\r\n", name).status, Status::Complete) << header << name;
    // Spaces inside the brackets are not trimmed, so "[ Main ]" matches neither "Main" nor " Main
    // " (which trims to "Main").
    EXPECT_EQ(read("[ Main ]\nTITLE=x\n", "Main").status, Status::NotFound);
    // A comment after a header is not stripped, so this line is no header for Main.
    EXPECT_EQ(read("[Main] \\\\ start page\nTITLE=x\n", "Main").status, Status::NotFound);
    EXPECT_EQ(read("[ Main ]\nTITLE=x\n", " Main ").status, Status::NotFound);
    // A name of only spaces gives BlankName, not NotFound.
    EXPECT_EQ(read("[Main]\nTITLE=x\n", "   ").status, Status::BlankName);
    // A byte-order mark before the first header (Windows editors write one).
    EXPECT_EQ(read("\xEF\xBB\xBF[Main]\r\nTITLE=x\r\n", "Main").status, Status::Complete);
    EXPECT_EQ(readSection((dir.path() / "none.def").string(), "Main").status, Status::OpenFailed);
}

TEST_F(MenuScriptTest, BodyEndsAtAnyLineBeginningWithABracket) {
    // Bare carriage returns end lines too; the indented "[note" ends the body though it has no
    // closing bracket, and the second [A] is never reached, so only the first matching section
    // counts.
    const auto r = read("[A]\rTITLE=one\r  [note\rTITLE=two\r[A]\rTITLE=three\r", "a");
    EXPECT_EQ(keys(r), std::vector<std::string>{"TITLE=one"});
    // Lines before the first header belong to no section, and the body stops at [C].
    EXPECT_EQ(keys(read("TITLE=before\n[B]\nx=1\n[C]\ny=2", "B")), std::vector<std::string>{"X=1"});
    // A last line with no line end is still kept.
    EXPECT_EQ(keys(read("[B]\nlast=no line end", "B")), std::vector<std::string>{"LAST=no line end"});
}

TEST_F(MenuScriptTest, KeyLinesKeepTheirValuesAsWritten) {
    const auto r = read(
        "[P]\n"
        "title = Start page\n"
        "MUSIC=a.wav   \\\\ the loop\n"
        "BACKPICTURE=#\\\\server\\share\\x.bmp\n"
        "\tTITLE=tabbed\n"
        "ITEM\n"
        "   \\\\ only a comment\n"
        "\n"
        "Item=A|B|C=D\n",
        "p");
    // From the script above: the key is trimmed and upper-cased but the value keeps the space
    // after '='; a "\\" starts a comment even inside a path, so BACKPICTURE keeps only "#"; a tab
    // before a key stays part of it; a line without '=' gives an empty value; blank and
    // comment-only lines give nothing; a line splits at its first '='.
    EXPECT_EQ(keys(r), (std::vector<std::string>{"TITLE= Start page", "MUSIC=a.wav", "BACKPICTURE=#", "\tTITLE=tabbed",
                                                 "ITEM=", "ITEM=A|B|C=D"}));
}

// A status text of 10 MB keeps the line bound's worth (64 KiB, key and
// all); the next line is read whole.
TEST_F(MenuScriptTest, AVeryLongTextKeepsTheLineBound) {
    // 10 << 20 is 10 MiB of 's' on one line.
    const SectionRead r = read("[Main]\nSTATUSTEXT=" + std::string(10 << 20, 's') + "\nTITLE=t\n", "main");
    // The cut-off rest of the long line becomes no further line.
    ASSERT_EQ(r.lines.size(), 2u);
    // The 11 characters of "STATUSTEXT=" count toward the bound, so the value keeps kMaxLineBytes
    // - 11 bytes.
    EXPECT_EQ(r.lines[0].value.size(), qv::LineReader::kMaxLineBytes - std::string("STATUSTEXT=").size());
    EXPECT_EQ(r.lines[1].value, "t");
}

TEST_F(MenuScriptTest, SectionsWithoutKeyLinesAreEmpty) {
    // Blank and comment-only lines give Empty, even though a section with keys follows.
    EXPECT_EQ(read("[P]\n\\\\ nothing\n   \n[Q]\nTITLE=x\n", "P").status, Status::Empty);
    EXPECT_FALSE(read("[P]\n", "P").hasKeys());
}

TEST_F(MenuScriptTest, TheThirtyFirstItemLineEndsTheSection) {
    std::string script = "[P]\n";
    // Item lines alternate ITEM (even i) and MENU (odd i), each followed by a TITLE line, so both
    // keys count toward the limit.
    for (int i = 0; i < 32; ++i) script += (i % 2 ? "MENU=" : "ITEM=") + std::to_string(i) + "\nTITLE=t\n";
    script += "MUSIC=late.wav\n";
    const auto r = read(script, "P");
    int items = 0;
    for (const auto& line : r.lines) items += line.key == "ITEM" || line.key == "MENU";
    EXPECT_EQ(items, 31);
    // i = 30 is even, so the 31st item line is ITEM=30; it is kept and reading stops right after
    // it, dropping its TITLE line and MUSIC.
    EXPECT_EQ(r.lines.back().key + r.lines.back().value, "ITEM30");
}

// mode is the expected result; nullopt means the value is refused.
struct ModeCase {
    const char* value;
    std::optional<int> mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }

class AlignModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(AlignModeTest, TakesOnlyTheSevenModes) {
    EXPECT_EQ(parseAlignMode(GetParam().value), GetParam().mode) << '"' << GetParam().value << '"';
}

// From these rows: the leading number is read with sign, decimal point and exponent ("0.7E1" and
// "70e-1" give 7, "7e" reads as 7) and trailing text is ignored; leading spaces are skipped but a
// tab is not; no number at all reads as 0; a number that is not whole, is negative, or is not an
// accepted mode (3, 5, 9, 40, 0.7) is refused.
INSTANTIATE_TEST_SUITE_P(Values, AlignModeTest,
                         testing::Values(ModeCase{"0", 0}, ModeCase{"1", 1}, ModeCase{"8", 8}, ModeCase{" 2", 2},
                                         ModeCase{"7 columns", 7}, ModeCase{"abc", 0}, ModeCase{"", 0},
                                         ModeCase{"4.0", 4}, ModeCase{"3", std::nullopt}, ModeCase{"5", std::nullopt},
                                         ModeCase{"9", std::nullopt}, ModeCase{"1.5", std::nullopt},
                                         ModeCase{"-1", std::nullopt}, ModeCase{"\t2", 0},
                                         ModeCase{"7e-1", std::nullopt}, ModeCase{"0.7E1", 7}, ModeCase{"70e-1", 7},
                                         ModeCase{"4e1", std::nullopt}, ModeCase{"7e", 7}, ModeCase{"7E+0 rows", 7},
                                         ModeCase{"+4", 4}, ModeCase{"-", 0}, ModeCase{".", 0}));

TEST(ScriptValuesTest, CrossFadeAboutTextFileRuleAndItemFields) {
    // Outer spaces are ignored, but what remains must be exactly "1" or "0"; "01" is refused.
    EXPECT_EQ(parseCrossFade(" 1 "), true);
    EXPECT_EQ(parseCrossFade("0"), false);
    EXPECT_EQ(parseCrossFade("yes"), std::nullopt);
    EXPECT_EQ(parseCrossFade("01"), std::nullopt);

    // Each '|' becomes a carriage return and empty fields stay, so "||" gives two.
    EXPECT_EQ(aboutText("My disc|version 2||end"), "My disc\rversion 2\r\rend");

    // A leading '#' takes the rest as a full path; otherwise the name is appended to the package
    // folder.
    EXPECT_EQ(applyFileRule("#/media/cd/intro.mp3", "/tmp/1.QVI/"), "/media/cd/intro.mp3");
    EXPECT_EQ(applyFileRule(" intro.mp3", "/tmp/1.QVI/"), "/tmp/1.QVI/ intro.mp3");
    // Only a '#' in the first character counts, so " #x" is appended (to an empty folder here).
    EXPECT_EQ(applyFileRule(" #x", ""), " #x");
    // "#" alone gives an empty path, and an empty name gives the folder itself.
    EXPECT_EQ(applyFileRule("#", "/tmp/1.QVI/"), "");
    EXPECT_EQ(applyFileRule("", "/tmp/1.QVI/"), "/tmp/1.QVI/");

    // Names are resolved here, once: case-blind, "\\" as "/"; the readers
    // open what comes out as it stands.
    qv::test::TempDir dir;
    dir.write("QVI/Music/Loop.WAV", std::vector<uint8_t>{1});
    const std::string folder = (dir.path() / "QVI").string() + "/";
    EXPECT_EQ(applyFileRule("music\\loop.wav", folder), folder + "Music/Loop.WAV");
    // The '#' path is matched case-blind too and comes back in the disk's spelling.
    EXPECT_EQ(applyFileRule("#" + folder + "MUSIC/LOOP.wav", "/elsewhere/"), folder + "Music/Loop.WAV");
    // A name matching no file comes back appended to the folder with its backslashes unchanged.
    EXPECT_EQ(applyFileRule("music\\missing.wav", folder), folder + "music\\missing.wav");  // as written

    using F = ItemFields;
    // splitItemFields always gives six fields: missing ones are empty, those past the sixth are
    // dropped, spaces around fields are kept.
    EXPECT_EQ(splitItemFields(storedItemLine("A|B")), (F{"A", "B", "", "", "", ""}));
    EXPECT_EQ(splitItemFields(storedItemLine("1|2|3|4|5|6|7|8")), (F{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(splitItemFields(storedItemLine(" a | b ")), (F{" a ", " b ", "", "", "", ""}));
}

}  // namespace

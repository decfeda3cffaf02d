// The one reading of a script: headers, key lines typed by the key table and placed where the menu takes them, notes, ends and stops; and the files a line names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LineReader.h"
#include "script/ScriptReader.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;
using qv::ScriptEntry;
using qv::ScriptRead;
using qv::SectionHeader;
using qv::test::TempDir;

// A script line and the file names that namedFiles should return for it, in order.
struct LineCase {
    std::string line;
    Names names;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class NamedFilesTest : public testing::TestWithParam<LineCase> {};

// The line is streamed into the failure message so a failing case shows its own text.
TEST_P(NamedFilesTest, TakesFieldsFiveAndSixAndWholeFileValues) {
    EXPECT_EQ(qv::scriptEntry(GetParam().line).namedFiles(), GetParam().names) << GetParam().line;
}

// For item keys only fields five and six (split on "|") name files: a seventh field is ignored, a
// field starting with "#" is left out, an empty field names nothing and leading spaces are kept. A
// space before "=" does not stop "ITEM" from being recognised. File keys name their whole value
// unless it starts with "#". A bracketed line, a text key and a line starting with a tab name
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, NamedFilesTest,
    testing::Values(LineCase{"ITEM=A|B|C|RUN X|ICON.BMP|PREV.BMP", {"ICON.BMP", "PREV.BMP"}},
                    LineCase{"MENU=A|B|C|D|ICON.BMP|PREV.BMP|SEVEN.BMP", {"ICON.BMP", "PREV.BMP"}},
                    LineCase{"ITEM =A||||#C:\\ICON.BMP|PREV.BMP", {"PREV.BMP"}},
                    LineCase{"ITEM=A||||| PREV.BMP", {" PREV.BMP"}},
                    LineCase{"ITEM=A|B", {}}, LineCase{"ITEM", {}},
                    LineCase{"BACKPICTURE=BACK.BMP", {"BACK.BMP"}},
                    LineCase{"TITLEICON=T.ICO", {"T.ICO"}}, LineCase{"NOPREVIEW=N.BMP", {"N.BMP"}},
                    LineCase{"MUSIC = SONG.MP3", {" SONG.MP3"}}, LineCase{"MUSIC=#D:\\SONG.MP3", {}},
                    LineCase{"MUSIC=", {}}, LineCase{"[ITEM=A||||X.BMP]", {}},
                    LineCase{"TITLE=X.BMP", {}}, LineCase{"\tMUSIC=X.MP3", {}}));

// What a reading hands on, as one line of text per event.
class Recorder : public qv::ScriptVisitor {
public:
    // The problem is recorded as its integer value. Returning false from the header at line
    // endAtHeader or later ends the reading, and 0 lets every header through.
    bool header(const SectionHeader& h) override {
        events.push_back(std::to_string(h.line) + " [" + h.name + "] key=" + h.key + " problem=" +
                         std::to_string(static_cast<int>(h.problem)) + (h.first ? " first" : ""));
        return endAtHeader == 0 || h.line < endAtHeader;
    }
    // The places array is indexed by the enum's value, so it assumes the order page, before, past.
    // The number is printed only when the entry carries one, and the section name only when the
    // entry lies under a header.
    bool entry(const SectionHeader* section, const ScriptEntry& e) override {
        static const char* const places[] = {"page", "before", "past"};
        events.push_back(std::to_string(e.line) + " " + places[static_cast<int>(e.place)] + " " + e.key + "=" + e.value +
                         (e.known ? "" : " unknown") + (e.number ? " #" + std::to_string(*e.number) : "") +
                         (section ? " in " + section->name : ""));
        return true;
    }
    // Only LongLine is told apart; every other note is recorded as "mark".
    void note(qv::ScriptNote note, int line) override {
        events.push_back(std::to_string(line) + (note == qv::ScriptNote::LongLine ? " long" : " mark"));
    }
    std::vector<std::string> events;
    int endAtHeader = 0;
};

class ScriptReaderTest : public testing::Test {
protected:
    // Writes the text to menu.def in the test's own folder and reads it back by path. A default
    // StopToken is passed when the test gives none.
    ScriptRead read(const std::string& text, Recorder& recorder, const qv::StopToken& stop = {}) {
        return qv::readScript(dir.write("menu.def", text).string(), recorder, stop);
    }
    TempDir dir;
};

TEST_F(ScriptReaderTest, HeadersAndKeyLinesArePlacedAndTyped) {
    Recorder r;
    const std::string script =
        "\xEF\xBB\xBFTITLE=early\r\n"
        "[Quvaro]\n"
        "  backcolor =lred  \\\\ a comment\n"
        "\n"
        "ITEMALIGNMODE=3\r"
        "CROSSFADE=1\n"
        "TTILE=x\n"
        "[ two ]\n"
        "[quvaro]\n"
        "[open\n"
        "[]\n";
    EXPECT_EQ(read(script, r), ScriptRead::Read);
    EXPECT_EQ(r.events, (Names{
                            "1 mark",
                            "1 before TITLE=early",
                            "2 [Quvaro] key=QUVARO problem=0 first",
                            "3 page BACKCOLOR=lred #255 in Quvaro",
                            "5 page ITEMALIGNMODE=3 in Quvaro",  // no such mode: no number
                            "6 page CROSSFADE=1 #1 in Quvaro",
                            "7 page TTILE=x unknown in Quvaro",
                            "8 [ two ] key= TWO  problem=2 first",
                            "9 [quvaro] key=QUVARO problem=0",
                            "10 [open] key= problem=1",
                            "11 [] key= problem=0 first",
                        }));
}

// One header and 31 items make events 0 to 31. The next line in A is marked "past", and the header
// [B] ends that state, so MENU=x is back on the page.
TEST_F(ScriptReaderTest, LinesPastTheThirtyFirstItemAreSetApartUntilTheNextHeader) {
    std::string script = "[A]\n";
    for (int i = 0; i < 31; ++i) script += "ITEM=I" + std::to_string(i) + "\n";
    script += "TITLE=late\n[B]\nMENU=x\n";
    Recorder r;
    ASSERT_EQ(read(script, r), ScriptRead::Read);
    ASSERT_EQ(r.events.size(), 35u);
    EXPECT_EQ(r.events[31], "32 page ITEM=I30 in A");
    EXPECT_EQ(r.events[32], "33 past TITLE=late in A");
    EXPECT_EQ(r.events[34], "35 page MENU=x in B");
}

TEST_F(ScriptReaderTest, LongLinesAreNotedAndCut) {
    Recorder r;
    ASSERT_EQ(read("[A]\nSTATUSTEXT=" + std::string(qv::LineReader::kMaxLineBytes, 'x') + "\nTITLE=t\n", r),
              ScriptRead::Read);
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[1], "2 long");
    EXPECT_EQ(r.events[3], "3 page TITLE=t in A");
}

TEST_F(ScriptReaderTest, AVisitorEndsTheReadingAndAStopStopsIt) {
    Recorder ending;
    ending.endAtHeader = 2;
    EXPECT_EQ(read("[A]\n[B]\nTITLE=never\n", ending), ScriptRead::Ended);
    EXPECT_EQ(ending.events.size(), 2u);

    Recorder stopped;
    EXPECT_EQ(read(std::string(10000, '\n'), stopped, qv::StopToken::when([] { return true; })), ScriptRead::Stopped);

    Recorder folder;
    EXPECT_EQ(qv::readScript(dir.path().string(), folder), ScriptRead::OpenFailed);
}

}  // namespace

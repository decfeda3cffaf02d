// Line ends, ASCII-only case mapping, blank trimming, the nearest word of a slip and rounding of halves to even.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/AsciiText.h"
#include "platform/LineReader.h"
#include "platform/RoundHalfEven.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    qv::LineReader reader(f);
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line) == qv::LineReader::Status::Line) lines.push_back(line);
    std::fclose(f);
    return lines;
}

TEST(TextTest, LinesEndAtCrCrLfOrLf) {
    using V = std::vector<std::string>;
    EXPECT_EQ(linesOf("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(linesOf("a\n\r\nb\r\r"), (V{"a", "", "b", ""}));
    EXPECT_EQ(linesOf("last\r\n"), (V{"last"}));
    EXPECT_EQ(linesOf(""), V{});
    EXPECT_EQ(linesOf("x\ty \r"), (V{"x\ty "}));
    // A UTF-8 byte-order mark at the very start is no part of the text;
    // anywhere else it stays.
    EXPECT_EQ(linesOf("\xEF\xBB\xBF[Quvaro]\r\nA=\xEF\xBB\xBF"), (V{"[Quvaro]", "A=\xEF\xBB\xBF"}));
    EXPECT_EQ(linesOf("\xEF\xBB\xBF"), (V{""}));
    EXPECT_EQ(linesOf("\n\xEF\xBB\xBFx"), (V{"", "\xEF\xBB\xBFx"}));
}

// A line longer than the bound keeps its first kMaxLineBytes (the rest is
// read and dropped, the next line is whole); a stop ends a long line's read.
TEST(TextTest, LongLinesAreCutAndStoppable) {
    constexpr size_t kBound = qv::LineReader::kMaxLineBytes;
    std::string text(kBound, 'a');
    text += "tail\r\nnext\n";
    text.append(3 * qv::LineReader::kStopPiece, 'b');
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    int asked = 0;
    qv::LineReader reader(f, qv::StopToken::when([&] { return ++asked > 1; }));
    std::string line;
    ASSERT_EQ(reader.next(line), qv::LineReader::Status::Line);
    EXPECT_EQ(line, std::string(kBound, 'a'));
    EXPECT_TRUE(reader.lastLineCut());
    ASSERT_EQ(reader.next(line), qv::LineReader::Status::Line);
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(reader.lastLineCut());
    EXPECT_EQ(reader.next(line), qv::LineReader::Status::Stopped);
    EXPECT_EQ(asked, 2);
    EXPECT_LE(line.size(), kBound);
    std::fclose(f);
}

TEST(TextTest, CaseMappingLeavesHighBytesAlone) {
    EXPECT_EQ(qv::toUpperAscii("menu.def \xC3\xA9z"), "MENU.DEF \xC3\xA9Z");
    EXPECT_EQ(qv::toLowerAscii("RED \xC3\x89"), "red \xC3\x89");
    EXPECT_TRUE(qv::equalsIgnoringCase("Quvaro.Qvz", "QUVARO.QVZ"));
    EXPECT_FALSE(qv::equalsIgnoringCase("\xC3\xA9", "\xC3\x89"));
}

TEST(TextTest, TrimDropsSpacesOnly) {
    EXPECT_EQ(qv::trimBlanks("  a b  "), "a b");
    EXPECT_EQ(qv::trimBlanks("\ta\t"), "\ta\t");
    EXPECT_EQ(qv::trimBlanks("   "), "");
}

TEST(TextTest, TheNearestWordIsASlipAwayOrNone) {
    const std::vector<std::string_view> keys{"TITLE", "TITLEICON", "BACKPICTURE", "BACKCOLOR", "ITEM", "MENU"};
    EXPECT_EQ(qv::closestWord("TITEL", keys), "TITLE");              // two letters swapped
    EXPECT_EQ(qv::closestWord("backpictur", keys), "BACKPICTURE");   // one left out, case ignored
    EXPECT_EQ(qv::closestWord("BACKCOLOUR", keys), "BACKCOLOR");     // one too many
    EXPECT_EQ(qv::closestWord("TITLE", keys), "");                   // the word itself is no slip
    EXPECT_EQ(qv::closestWord("WALLPAPER", keys), "");               // too far from any
    EXPECT_EQ(qv::closestWord("IT", keys), "");
    EXPECT_EQ(qv::closestWord("", keys), "");
}

TEST(TextTest, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(qv::roundHalfEven(52.5), 52);
    EXPECT_EQ(qv::roundHalfEven(53.5), 54);
    EXPECT_EQ(qv::roundHalfEven(57.5), 58);
    EXPECT_EQ(qv::roundHalfEven(212.5), 212);
    EXPECT_EQ(qv::roundHalfEven(-0.5), 0);
    EXPECT_EQ(qv::roundHalfEven(-1.5), -2);
    EXPECT_EQ(qv::roundHalfEven(2.4999), 2);
    EXPECT_EQ(qv::roundHalfEven(2.5001), 3);
}

}  // namespace

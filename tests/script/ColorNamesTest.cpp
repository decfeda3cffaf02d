// Colour words, numbers and hex digits of the 16-colour palette, and #RRGGBB.
#include <gtest/gtest.h>

#include "script/ColorNames.h"

namespace {

using qv::ColorFromName;

// One case: the text given to ColorFromName and the colour expected, or -1 when the text must be
// refused.
struct ColorCase {
    const char* text;
    int32_t color;
};

// gtest prints parameters through PrintTo. Quoting the text lets a failing case show an empty or
// blank-edged input.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ColorNamesTest : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorNamesTest, MapsTextToPaletteColour) {
    EXPECT_EQ(ColorFromName(GetParam().text), GetParam().color) << '"' << GetParam().text << '"';
}

// Red goes in the low byte, then green, then blue: rgb(255, 0, 0) is 255 and rgb(0, 0, 255) is
// 16711680.
constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Names ignore case, and "dred" equals "red" while "lred" and "bred" give full red. Numbers 0 to
// 15 and single hex digits pick from the palette, but "16", "-1" and "01" are refused. "#" needs
// exactly six hex digits in either case. Blanks at either end, spaced names and "0x" are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColorNamesTest,
    testing::Values(ColorCase{"Red", rgb(128, 0, 0)}, ColorCase{"RED", rgb(128, 0, 0)}, ColorCase{"dred", rgb(128, 0, 0)},
                    ColorCase{"lred", rgb(255, 0, 0)}, ColorCase{"bred", rgb(255, 0, 0)}, ColorCase{"C", rgb(255, 0, 0)},
                    ColorCase{"12", rgb(255, 0, 0)}, ColorCase{"A", rgb(0, 255, 0)}, ColorCase{"a", rgb(0, 255, 0)},
                    ColorCase{"10", rgb(0, 255, 0)}, ColorCase{"9", rgb(0, 0, 255)}, ColorCase{"0", 0},
                    ColorCase{"gray", rgb(128, 128, 128)}, ColorCase{"lgray", rgb(192, 192, 192)},
                    ColorCase{"dwhite", rgb(192, 192, 192)}, ColorCase{"white", rgb(255, 255, 255)},
                    ColorCase{"F", rgb(255, 255, 255)}, ColorCase{"yellow", rgb(255, 255, 0)},
                    ColorCase{"brown", rgb(128, 128, 0)}, ColorCase{"dyellow", rgb(128, 128, 0)},
                    ColorCase{"dpink", rgb(128, 0, 128)}, ColorCase{"bmagenta", rgb(255, 0, 255)},
                    ColorCase{"lblack", rgb(128, 128, 128)}, ColorCase{"16", -1}, ColorCase{"-1", -1},
                    ColorCase{"01", -1}, ColorCase{"", -1}, ColorCase{"#FF0000", rgb(255, 0, 0)}, ColorCase{"#1e3A5f", rgb(0x1E, 0x3A, 0x5F)}, ColorCase{"#FFF", -1}, ColorCase{"#GG0000", -1}, ColorCase{"#1E3A5F0", -1}, ColorCase{"0xFF", -1},
                    ColorCase{"light red", -1}, ColorCase{" red", -1}, ColorCase{"red ", -1}, ColorCase{"g", -1}));

}  // namespace

/*
 * Maps a colour word to a packed RGB value by a case-blind lookup in a fixed sixteen-entry
 * palette. Each entry lists every spelling that picks it: its decimal index, a hex digit for 10 to
 * 15, and plain names with "d", "l" or "b" prefixes. The first entry that holds the lowered text
 * wins, else kNoColor.
 */
#include "menu/ColorNames.h"

#include <array>
#include <initializer_list>
#include <string>

#include "platform/AsciiText.h"

namespace qv::menu {
namespace {

// Red takes the low byte, green the next and blue the one above, so rgb(0, 0, 128) is 128 * 65536
// = 8388608.
constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

struct PaletteEntry {
    int32_t color;
    std::initializer_list<std::string_view> names;
};

const std::array<PaletteEntry, 16>& palette() {
    static const std::array<PaletteEntry, 16> entries{{
        {rgb(0, 0, 0), {"0", "black", "dblack"}},
        {rgb(0, 0, 128), {"1", "blue", "dblue"}},
        {rgb(0, 128, 0), {"2", "green", "dgreen"}},
        {rgb(0, 128, 128), {"3", "cyan", "dcyan"}},
        {rgb(128, 0, 0), {"4", "red", "dred"}},
        {rgb(128, 0, 128), {"5", "magenta", "dmagenta", "dpink"}},
        {rgb(128, 128, 0), {"6", "brown", "dbrown", "dyellow"}},
        {rgb(192, 192, 192), {"7", "lgray", "dwhite"}},
        {rgb(128, 128, 128), {"8", "dgray", "gray", "lblack", "bblack"}},
        {rgb(0, 0, 255), {"9", "lblue", "bblue"}},
        {rgb(0, 255, 0), {"a", "10", "lgreen", "bgreen"}},
        {rgb(0, 255, 255), {"b", "11", "lcyan", "bcyan"}},
        {rgb(255, 0, 0), {"c", "12", "lred", "bred"}},
        {rgb(255, 0, 255), {"d", "13", "pink", "lpink", "bpink", "lmagenta", "bmagenta"}},
        {rgb(255, 255, 0), {"e", "14", "yellow", "byellow", "lyellow", "lbrown", "bbrown"}},
        {rgb(255, 255, 255), {"f", "15", "white", "lwhite"}},
    }};
    return entries;
}

}  // namespace

int32_t ColorFromName(std::string_view text) {
    const std::string lowered = toLowerAscii(text);
    // Every listed name is lower case, so lowering the input first lets "LRed" or "LRED" match
    // "lred".
    for (const PaletteEntry& entry : palette())
        for (std::string_view name : entry.names)
            if (lowered == name) return entry.color;
    return kNoColor;
}

}  // namespace qv::menu

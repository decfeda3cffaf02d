/*
 * Turns colour text into 0x00BBGGRR values: a "#RRGGBB" text is read as hex first, any other text
 * is lower-cased and matched against the names of a 16-entry palette; paletteEntries and
 * colourWords hand the same palette to other code, and kNoColor comes back when nothing matches.
 */
#include "script/ColorNames.h"

#include <array>
#include <initializer_list>
#include <string>

#include "platform/AsciiText.h"

namespace qv {
namespace {

// Red is the lowest byte and blue the highest: rgb(0, 0, 128) is 128 * 65536 = 8388608, 0x800000.
constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

const std::array<PaletteEntry, 16>& palette() {
    // Built once on the first call; all names are lower case, as ColorFromName lowers the text
    // before comparing, so an upper-case name here would never match.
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

// Both cases of the letters count, so "#1a2b3c" and "#1A2B3C" are the same colour.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB", or nothing.
int32_t fromHex(std::string_view text) {
    // Only exactly seven characters starting with '#': "#fff" or "#1234567" fail here and then in
    // the palette too, as no palette name starts with '#'.
    if (text.size() != 7 || text[0] != '#') return kNoColor;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        // Each channel is two digits; "#1A2B3C" gives 26, 43 and 60, so rgb(26, 43, 60) = 26 + 256
        // * 43 + 65536 * 60.
        const int high = hexDigit(text[static_cast<size_t>(1 + 2 * i)]), low = hexDigit(text[static_cast<size_t>(2 + 2 * i)]);
        if (high < 0 || low < 0) return kNoColor;
        channels[i] = high * 16 + low;
    }
    return rgb(channels[0], channels[1], channels[2]);
}

}  // namespace

std::span<const PaletteEntry> paletteEntries() { return palette(); }

// One word per entry, in palette order, and each is among that entry's names, so ColorFromName
// accepts every word listed here.
std::span<const std::string_view> colourWords() {
    static const std::array<std::string_view, 16> words{"black", "blue",  "green", "cyan",  "red",   "magenta",
                                                        "brown", "lgray", "dgray", "lblue", "lgreen", "lcyan",
                                                        "lred",  "pink",  "yellow", "white"};
    return words;
}

int32_t ColorFromName(std::string_view text) {
    // "10" to "15" and "a" to "f" name the same entries, and "A" matches "a" after lowering.
    if (const int32_t hex = fromHex(text); hex != kNoColor) return hex;
    const std::string lowered = toLowerAscii(text);
    for (const PaletteEntry& entry : palette())
        for (std::string_view name : entry.names)
            if (lowered == name) return entry.color;
    return kNoColor;
}

}  // namespace qv

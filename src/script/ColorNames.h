#pragma once
// Colour words of menu scripts: a 16-entry palette named by numbers, hex
// digits and words, and any colour written #RRGGBB. Colours are 0x00BBGGRR;
// -1 means the text names none.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace qv {

inline constexpr int32_t kNoColor = -1;

int32_t ColorFromName(std::string_view text);

// The palette: each colour with its names (number first, then words).
struct PaletteEntry {
    int32_t color;
    std::initializer_list<std::string_view> names;
};
std::span<const PaletteEntry> paletteEntries();
// The palette's words (no numbers), for messages and the reference.
std::span<const std::string_view> colourWords();

// Red, green and blue of a colour value.
inline int redOf(int32_t c) { return c & 0xFF; }
inline int greenOf(int32_t c) { return (c >> 8) & 0xFF; }
inline int blueOf(int32_t c) { return (c >> 16) & 0xFF; }

}  // namespace qv

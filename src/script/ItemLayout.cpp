/*
 * Keeps the seven layout modes in one constant table searched by number and computes each item's
 * icon position from its mode's arrangement. itemLimit, aboutLabelPosition and previewPosition
 * fall back to kFallback for an unknown number, while iconPosition gives (0, 0); the status band's
 * pieces are a fixed table.
 */
#include "script/ItemLayout.h"

#include <array>
#include <cmath>

#include "platform/RoundHalfEven.h"

namespace qv {
namespace {

// Fields in order: number, items, arrangement, columns, described, about, aboutCentred, preview;
// this order is also the order of layoutModeList.
constexpr std::array<LayoutMode, 7> kModes{{
    {0, 12, Arrangement::Arc, 1, "an arc, top to bottom", {8, 8}, false, {353, 177}},
    {1, 21, Arrangement::TwoColumnsUp, 2, "2 columns, from the bottom", {8, 8}, false, {353, 7}},
    {2, 31, Arrangement::ThreeColumnsUp, 3, "3 columns, from the bottom", {8, 8}, false, {353, 7}},
    {4, 12, Arrangement::LeftColumn, 1, "a column on the left", {353, 7}, false, {353, 177}},
    {6, 12, Arrangement::MiddleColumn, 1, "a column in the middle", {8, 7}, false, {7, 213}},
    {7, 21, Arrangement::TwoColumnsDown, 2, "2 columns, from the top", {8, 177}, true, {353, 177}},
    {8, 31, Arrangement::ThreeColumnsDown, 3, "3 columns, from the top", {8, 177}, true, {353, 177}},
}};

// What a page of an unknown mode (never read from a script) falls back to.
constexpr LayoutMode kFallback{-1, 12, Arrangement::Arc, 1, "", {8, 8}, false, {353, 177}};
// A centred about label stands at about.y + (180 - aboutHeight) / 2: mode 7 with a 60-pixel label
// gets y 177 + 60 = 237.
constexpr int kAboutBoxHeight = 180;

const LayoutMode& modeOrFallback(int number) {
    const LayoutMode* mode = findLayoutMode(number);
    return mode ? *mode : kFallback;
}

}  // namespace

std::span<const LayoutMode> layoutModes() { return kModes; }

const LayoutMode* findLayoutMode(int number) {
    for (const LayoutMode& mode : kModes)
        if (mode.number == number) return &mode;
    return nullptr;
}

std::string layoutModeList() {
    std::string list;
    for (size_t i = 0; i < kModes.size(); ++i) {
        // The last separator is " or ", the others ", ": "0, 1, 2, 4, 6, 7 or 8"; a single mode
        // would be its number alone.
        if (i > 0) list += i + 1 == kModes.size() ? " or " : ", ";
        list += std::to_string(kModes[i].number);
    }
    return list;
}

int itemLimit(int mode) { return modeOrFallback(mode).items; }

Point iconPosition(int mode, int i, int n) {
    const LayoutMode* known = findLayoutMode(mode);
    // An unknown mode places every icon at (0, 0), unlike the fallback the other functions use.
    if (!known) return {0, 0};
    switch (known->arrangement) {
        case Arrangement::Arc: {
            // A single item needs no spacing, and n - 1 would be zero below.
            if (n == 1) return {18, 40};
            // y0 runs from -20 (i = 0) to 290 (i = n - 1), and x lies on a circle of radius 260
            // (67600 = 260²); n = 3 gives (34, 360), (56, 205) and (397, 50).
            const auto y0 = roundHalfEven(static_cast<double>(i) / (n - 1) * 310.0 - 20.0);
            const double dy = static_cast<double>(y0 - 40);
            const auto x = roundHalfEven(540.0 - 2.0 * std::sqrt(67600.0 - dy * dy));
            return {static_cast<int>(x), static_cast<int>(340 - y0)};
        }
        case Arrangement::TwoColumnsUp: {
            // k counts from the last item: n = 3 puts i = 0 at (15, 325), i = 1 at (300, 325) and
            // i = 2 at (15, 360).
            const int k = n - i;
            return {300 - (k % 2) * 285, 360 - (k / 2) * 35};
        }
        case Arrangement::ThreeColumnsUp: {
            // n = 3 puts i = 0 (k = 4) at (205, 325), i = 1 (k = 3) at (395, 325) and i = 2 (k =
            // 2) at (15, 360).
            const int k = n - i + 1;
            return {395 - (k % 3) * 190, 360 - (k / 3) * 35};
        }
        // One item in the columns stands at the top.
        case Arrangement::LeftColumn: return {15, n > 1 ? 20 + (i * 340) / (n - 1) : 20};
        case Arrangement::MiddleColumn: return {260, n > 1 ? 20 + (i * 300) / (n - 1) : 20};
        // Filled row by row from the top, rows 35 pixels apart.
        case Arrangement::TwoColumnsDown: return {15 + (i % 2) * 285, 10 + (i / 2) * 35};
        case Arrangement::ThreeColumnsDown: return {15 + (i % 3) * 190, 10 + (i / 3) * 35};
    }
    return {0, 0};
}

Point aboutLabelPosition(int mode, int aboutHeight) {
    const LayoutMode& known = modeOrFallback(mode);
    // A mode that is not centred ignores aboutHeight.
    if (!known.aboutCentred) return known.about;
    return {known.about.x, known.about.y + (kAboutBoxHeight - aboutHeight) / 2};
}

Point previewPosition(int mode) { return modeOrFallback(mode).preview; }

const std::vector<BandPiece>& statusBandPieces() {
    // Rows 365 to 399 each appear once, in order, and fromX shrinks from 325 to 300 as the rows go
    // down.
    static const std::vector<BandPiece> pieces{
        {365, 365, 325}, {366, 366, 321}, {367, 367, 319}, {368, 368, 316}, {369, 369, 315},
        {370, 370, 313}, {371, 371, 312}, {372, 372, 311}, {373, 373, 310}, {374, 374, 309},
        {375, 375, 308}, {376, 376, 307}, {377, 377, 306}, {378, 379, 305}, {380, 380, 304},
        {381, 383, 303}, {384, 385, 302}, {386, 389, 301}, {390, 399, 300},
    };
    return pieces;
}

}  // namespace qv

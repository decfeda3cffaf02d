/*
 * Gives the fixed pixel positions of each layout mode: how many items it holds, where item i of n
 * puts its icon, and where the about label and preview sit, plus the pieces of the status band.
 * Modes that are not listed fall through to the default cases.
 */
#include "menu/ItemLayout.h"

#include <cmath>

#include "platform/RoundHalfEven.h"

namespace qv::menu {

// Modes 1 and 7 place items in two columns (21), modes 2 and 8 in three (31), and every other mode
// holds 12.
int itemLimit(int mode) {
    switch (mode) {
        case 1:
        case 7: return 21;
        case 2:
        case 8: return 31;
        default: return 12;
    }
}

Point iconPosition(int mode, int i, int n) {
    switch (mode) {
        case 0: {
            if (n == 1) return {18, 40};
            // Mode 0 spreads y0 evenly from -20 to 290 and bends x around a circle; for n=3, i=1:
            // y0=135, dy=95, x=round(540-2*sqrt(58575))=56, giving (56, 205). The n == 1 case
            // above avoids dividing by zero.
            const auto y0 = roundHalfEven(static_cast<double>(i) / (n - 1) * 310.0 - 20.0);
            const double dy = static_cast<double>(y0 - 40);
            const auto x = roundHalfEven(540.0 - 2.0 * std::sqrt(67600.0 - dy * dy));
            return {static_cast<int>(x), static_cast<int>(340 - y0)};
        }
        case 1: {
            const int k = n - i;
            // Counts back from the end: with n=4, i=0 has k=4 and lands at (300, 290), while i=3
            // has k=1 and lands at (15, 360).
            return {300 - (k % 2) * 285, 360 - (k / 2) * 35};
        }
        case 2: {
            const int k = n - i + 1;
            return {395 - (k % 3) * 190, 360 - (k / 3) * 35};
        }
        // One item in modes 4 and 6 stands at the top of the column.
        case 4: return {15, n > 1 ? 20 + (i * 340) / (n - 1) : 20};
        case 6: return {260, n > 1 ? 20 + (i * 300) / (n - 1) : 20};
        // Reading order two per row: i=3 lands at (300, 45).
        case 7: return {15 + (i % 2) * 285, 10 + (i / 2) * 35};
        case 8: return {15 + (i % 3) * 190, 10 + (i / 3) * 35};
        default: return {0, 0};
    }
}

Point aboutLabelPosition(int mode, int aboutHeight) {
    switch (mode) {
        case 4: return {353, 7};
        case 6: return {8, 7};
        case 7:
        // Centres the label in a 180-pixel band starting at 177: a height of 100 gives 177 + 40 =
        // 217.
        case 8: return {8, 177 + (180 - aboutHeight) / 2};
        default: return {8, 8};
    }
}

Point previewPosition(int mode) {
    switch (mode) {
        case 1:
        case 2: return {353, 7};
        case 6: return {7, 213};
        default: return {353, 177};
    }
}

// The first two values run from 365 to 399 with no gaps, while the third falls from 325 to 300.
const std::vector<BandPiece>& statusBandPieces() {
    static const std::vector<BandPiece> pieces{
        {365, 365, 325}, {366, 366, 321}, {367, 367, 319}, {368, 368, 316}, {369, 369, 315},
        {370, 370, 313}, {371, 371, 312}, {372, 372, 311}, {373, 373, 310}, {374, 374, 309},
        {375, 375, 308}, {376, 376, 307}, {377, 377, 306}, {378, 379, 305}, {380, 380, 304},
        {381, 383, 303}, {384, 385, 302}, {386, 389, 301}, {390, 399, 300},
    };
    return pieces;
}

}  // namespace qv::menu

#pragma once
// Geometry of a menu page: the layout modes (one table: how many items each
// shows, how they are arranged, where the about label and preview stand),
// where each item goes, the sizes and fonts of the page's controls, and the
// pieces of the status band in the bottom-right corner. The window builds
// its controls from it, the checker measures texts against it and the
// script reference lists the same table.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

enum class Arrangement { Arc, TwoColumnsUp, ThreeColumnsUp, LeftColumn, MiddleColumn, TwoColumnsDown, ThreeColumnsDown };

struct LayoutMode {
    int number;
    int items;                    // the most items it shows
    Arrangement arrangement;
    int columns;                  // items side by side: 1 (a column or the arc), 2 or 3
    std::string_view described;   // the arrangement in the reference's words
    Point about;                  // the about label's top left corner
    bool aboutCentred;            // its y: centred on about.y + 90 instead
    Point preview;                // the preview box's top left corner
};
std::span<const LayoutMode> layoutModes();
// The mode of that number; none: the menu knows no such mode.
const LayoutMode* findLayoutMode(int number);
// The numbers as a message lists them: "0, 1, 2, 4, 6, 7 or 8".
std::string layoutModeList();

// Most items a mode shows: 12 (modes 0, 4, 6), 21 (1, 7) or 31 (2, 8).
int itemLimit(int mode);

// Icon position of item i of n (n after the limit) in a mode.
Point iconPosition(int mode, int i, int n);

Point aboutLabelPosition(int mode, int aboutHeight);
Point previewPosition(int mode);

// The window's inner size and the controls' fixed sizes.
inline constexpr int kWindowWidth = 599, kWindowHeight = 399;
inline constexpr int kIconSize = 32;
inline constexpr int kCaptionHeight = 18, kInfoHeight = 13, kAboutLineHeight = 17;
inline constexpr int kPreviewWidth = 240, kPreviewHeight = 180;

// The fonts the page's texts are drawn in.
struct TextStyle {
    const char* family;
    int pixels;
    bool bold;
};
inline constexpr TextStyle kCaptionStyle{"Arial", 16, true};
inline constexpr TextStyle kAboutStyle{"Arial", 15, true};
inline constexpr TextStyle kLabelStyle{"Liberation Sans", 11, false};  // info texts and the status line

// Caption and info label stand at fixed offsets from the icon.
inline Point captionPosition(Point icon) { return {icon.x + 36, icon.y + 5}; }
inline Point infoLabelPosition(Point icon) { return {icon.x + 52, icon.y + 20}; }

struct BandPiece {
    int firstRow, lastRow, fromX;  // each row filled from fromX to x 599
};
const std::vector<BandPiece>& statusBandPieces();
inline constexpr int kBandRightX = kWindowWidth;

}  // namespace qv

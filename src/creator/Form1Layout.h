#pragma once
// Where the creator window's list, label and button go for a client size:
// the button keeps to the bottom-right corner, the list fills the rest.
namespace qv::creator {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Form1Geometry {
    Rect list, label, button;
};

// current: the controls as they stand; only the values the layout owns change.
Form1Geometry layoutForm1(int clientWidth, int clientHeight, const Form1Geometry& current);

// The designed geometry of a new window (client area 384 x 318).
Form1Geometry designedForm1();

}  // namespace qv::creator

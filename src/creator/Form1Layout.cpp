/*
 * Gives the window's designed geometry and lays it out again for a new client size. The button
 * stays at the bottom right and the label sits 8 below the button's top. The list fills the rest,
 * keeping its left and top margins.
 */
#include "creator/Form1Layout.h"

#include <algorithm>

namespace qv::creator {

Form1Geometry designedForm1() {
    return {{8, 8, 369, 277}, {8, 296, 281, 17}, {296, 288, 81, 25}};
}

Form1Geometry layoutForm1(int clientWidth, int clientHeight, const Form1Geometry& current) {
    Form1Geometry g = current;
    const int left = current.list.left;
    const int top = current.list.top;
    // With a 400×300 client, margins of 8 and an 81×25 button, the button's top is 267 and its
    // left is 311. The label's top is 275, and the list is 384 wide and 251 high.
    g.button.top = clientHeight - top - current.button.height;
    g.label.top = g.button.top + 8;
    // The max keeps a very small window from giving a negative size.
    g.list.height = std::max(0, g.button.top - 2 * top);
    const int right = clientWidth - left;
    g.button.left = right - current.button.width;
    g.list.width = std::max(0, right - left);
    return g;
}

}  // namespace qv::creator

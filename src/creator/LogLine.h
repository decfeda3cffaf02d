#pragma once
// The creator's log also goes to standard output, a line at a time, so a
// build script sees it with or without the window.
#include <string_view>

namespace qv::creator {
void writeLogLine(std::string_view line);
}

#pragma once
// The creator's log also goes to standard output, a line at a time, so a
// build script sees it with or without the window; failures and usage go to
// standard error too, with the system's reason.
#include <string_view>

namespace qv::creator {
void writeLogLine(std::string_view line);
// "<program>: line: reason" (or without the reason) on standard error.
void writeErrorLine(std::string_view line, std::string_view reason);
}

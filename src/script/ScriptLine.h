#pragma once
// The line syntax of menu scripts, shared by the menu program and the
// package creator: comments, key lines and the fields of an item line.
#include <array>
#include <string>
#include <string_view>

namespace qv {

// Comment cut at the first "\\" (two backslashes), then spaces trimmed.
std::string prepareScriptLine(std::string_view raw);

struct KeyLine {
    std::string key;    // text before the first "=", trimmed and upper-cased
    std::string value;  // text after it, as written
};
KeyLine splitKeyLine(std::string_view prepared);

// The first six "|"-separated fields of an item line; missing ones are empty.
using ItemFields = std::array<std::string, 6>;
ItemFields splitItemFields(std::string_view value);

}  // namespace qv

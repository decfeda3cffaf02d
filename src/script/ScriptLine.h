#pragma once
// The line syntax of menu scripts, which the script reader goes by:
// comments, headers, key lines and the fields of an item line.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Comment cut at the first "\\" (two backslashes), then spaces trimmed.
std::string prepareScriptLine(std::string_view raw);
// A control byte a text the menu shows leaves out (it would show as a box):
// below a space but a tab, and DEL.
bool isControlByte(char c);
std::string withoutControls(std::string_view text);

struct KeyLine {
    std::string key;    // text before the first "=", trimmed and upper-cased
    std::string value;  // text after it, as written
};
KeyLine splitKeyLine(std::string_view prepared);

// Section headers, as the menu finds them: a line that is "[" NAME "]" once
// its outer blanks are gone (nothing may follow the "]", not even a
// comment). Its key is NAME in upper case, blanks inside kept: "[ Two ]" is
// no header for "Two". A section is looked for by its name trimmed and in
// upper case, and the first header with that key wins.
std::optional<std::string> sectionHeaderKey(std::string_view raw);
std::string sectionLookupKey(std::string_view name);
// Whether a line ends the section before it: its text, comment cut, starts
// with "[" (whether or not a MENU command can open it).
bool startsSection(std::string_view prepared);

// Whether an item line's value is a spacer: no caption, or "-".
bool isSpacerItem(std::string_view value);

// The first six "|"-separated fields of an item line, by name; missing ones
// are empty. (The icon and the preview name files.)
struct ItemFields {
    std::string caption, info, status, command, icon, preview;
    bool operator==(const ItemFields&) const = default;
};
ItemFields splitItemFields(std::string_view value);

}  // namespace qv

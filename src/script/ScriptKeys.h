#pragma once
// The keys a menu script's sections may hold, with the kind of value each
// takes and the parser that reads it: the one table the menu, the checker
// and the script reference (quvaro-script(5), compared with this table by a
// test) go by.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qv {

enum class KeyKind {
    Text,       // taken as written
    Picture,    // a file by the file rule: a picture
    Music,      // a file by the file rule: music
    Colour,     // a colour name, a palette number or #RRGGBB
    Mode,       // a layout mode number
    Switch,     // 0 or 1
    Item,       // the six fields of an item
};

enum class KeyId {
    Title, TitleIcon, BackPicture, BackColor, AboutText, AboutColor, InfoBackColor, InfoForeColor, ItemColor,
    ItemAlignMode, NoPreview, CrossFade, Music, StatusText, Item,
};

// The value of a colour, mode or switch key as the menu takes it (a colour
// 0x00BBGGRR, a mode number, 0 or 1); none: the menu leaves the key's value
// as it was.
using NumberParser = std::optional<int32_t> (*)(std::string_view value);

struct ScriptKey {
    std::string_view name;  // upper case
    KeyKind kind;
    KeyId id;
    NumberParser number;    // colours, modes and switches; null for the rest
};

std::span<const ScriptKey> scriptKeys();
// The key of that name (upper case), or none.
const ScriptKey* findScriptKey(std::string_view name);

}  // namespace qv

#pragma once
// The keys a menu script's sections may hold, with the kind of value each
// takes: the one table the menu, the checker and the script reference
// (quvaro-script(5), compared with this table by a test) go by.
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

struct ScriptKey {
    std::string_view name;  // upper case
    KeyKind kind;
};

std::span<const ScriptKey> scriptKeys();
// The key of that name (upper case), or none.
const ScriptKey* findScriptKey(std::string_view name);

}  // namespace qv

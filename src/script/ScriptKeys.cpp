/*
 * Holds the one table of script keys. Each entry pairs an upper-case name with its value kind, its
 * id and, for colours, layout modes and switches, a function that turns the value text into a
 * number or into none. findScriptKey scans the table in order for an exact name, so callers
 * upper-case the key first, as splitKeyLine does.
 */
#include "script/ScriptKeys.h"

#include <array>

#include "script/ColorNames.h"
#include "script/ScriptValues.h"

namespace qv {
namespace {

// ColorFromName signals a failed read with kNoColor; that result becomes none, so the menu keeps
// the key's earlier value.
std::optional<int32_t> colour(std::string_view value) {
    const int32_t c = ColorFromName(value);
    return c == kNoColor ? std::nullopt : std::optional<int32_t>(c);
}

// parseAlignMode accepts only the numbers of known layout modes, so "3" gives none, while a value
// with no number reads as 0.
std::optional<int32_t> mode(std::string_view value) {
    const std::optional<int> read = parseAlignMode(value);
    return read ? std::optional<int32_t>(*read) : std::nullopt;
}

// CROSSFADE as a number: "1" gives 1, "0" gives 0, and anything else, "yes" for example, gives
// none.
std::optional<int32_t> onOff(std::string_view value) {
    const std::optional<bool> read = parseCrossFade(value);
    return read ? std::optional<int32_t>(*read ? 1 : 0) : std::nullopt;
}

// MENU and ITEM both map to KeyId::Item, so a line written MENU= is read as an item line. Every
// name in the table is distinct, so the order of entries does not change which one a lookup finds.
constexpr std::array<ScriptKey, 16> kKeys{{
    {"TITLE", KeyKind::Text, KeyId::Title, nullptr},
    {"TITLEICON", KeyKind::Picture, KeyId::TitleIcon, nullptr},
    {"BACKPICTURE", KeyKind::Picture, KeyId::BackPicture, nullptr},
    {"BACKCOLOR", KeyKind::Colour, KeyId::BackColor, colour},
    {"ABOUTTEXT", KeyKind::Text, KeyId::AboutText, nullptr},
    {"ABOUTCOLOR", KeyKind::Colour, KeyId::AboutColor, colour},
    {"INFOBACKCOLOR", KeyKind::Colour, KeyId::InfoBackColor, colour},
    {"INFOFORECOLOR", KeyKind::Colour, KeyId::InfoForeColor, colour},
    {"ITEMCOLOR", KeyKind::Colour, KeyId::ItemColor, colour},
    {"ITEMALIGNMODE", KeyKind::Mode, KeyId::ItemAlignMode, mode},
    {"NOPREVIEW", KeyKind::Picture, KeyId::NoPreview, nullptr},
    {"CROSSFADE", KeyKind::Switch, KeyId::CrossFade, onOff},
    {"MUSIC", KeyKind::Music, KeyId::Music, nullptr},
    {"STATUSTEXT", KeyKind::Text, KeyId::StatusText, nullptr},
    {"ITEM", KeyKind::Item, KeyId::Item, nullptr},
    {"MENU", KeyKind::Item, KeyId::Item, nullptr},  // an item line written with MENU=
}};

}  // namespace

std::span<const ScriptKey> scriptKeys() { return kKeys; }

// The comparison is exact and case-sensitive: "title" finds nothing.
const ScriptKey* findScriptKey(std::string_view name) {
    for (const ScriptKey& key : scriptKeys())
        if (key.name == name) return &key;
    return nullptr;
}

}  // namespace qv

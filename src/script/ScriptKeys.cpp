#include "script/ScriptKeys.h"

#include <array>

namespace qv {
namespace {

constexpr std::array<ScriptKey, 16> kKeys{{
    {"TITLE", KeyKind::Text},
    {"TITLEICON", KeyKind::Picture},
    {"BACKPICTURE", KeyKind::Picture},
    {"BACKCOLOR", KeyKind::Colour},
    {"ABOUTTEXT", KeyKind::Text},
    {"ABOUTCOLOR", KeyKind::Colour},
    {"INFOBACKCOLOR", KeyKind::Colour},
    {"INFOFORECOLOR", KeyKind::Colour},
    {"ITEMCOLOR", KeyKind::Colour},
    {"ITEMALIGNMODE", KeyKind::Mode},
    {"NOPREVIEW", KeyKind::Picture},
    {"CROSSFADE", KeyKind::Switch},
    {"MUSIC", KeyKind::Music},
    {"STATUSTEXT", KeyKind::Text},
    {"ITEM", KeyKind::Item},
    {"MENU", KeyKind::Item},  // an item line written with MENU=
}};

}  // namespace

std::span<const ScriptKey> scriptKeys() { return kKeys; }

const ScriptKey* findScriptKey(std::string_view name) {
    for (const ScriptKey& key : scriptKeys())
        if (key.name == name) return &key;
    return nullptr;
}

}  // namespace qv

#pragma once
// The page's fonts as Qt fonts, and a script's text measured in them as a
// label sizes itself to it: what the window draws with and what the checker
// measures with (in the menu, or in the probe module of the programs).
#include <QFont>
#include <string>

#include "script/ItemLayout.h"

namespace qv::menu {

QFont fontOf(const TextStyle& style);

// The width of the widest line of a script's text (bytes as the menu shows
// them); a QGuiApplication must exist.
int textWidthIn(const std::string& text, const TextStyle& style);

}  // namespace qv::menu

#pragma once
// The resting text of the status line: the about line for this version and
// the credit line below it.
#include <string>

#include "menu/MenuTexts.h"

namespace qv::menu {
std::string buildVersionText(const ProgramVersion& version);
}

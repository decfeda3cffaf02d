#pragma once
// qvzinfo check SCRIPT|PACKAGE: the script checker's findings, one line
// each ("FILE:LINE: error: TEXT"). A script's files are looked for from
// the current folder, as the creator does; a package's script is its first
// entry and its files are its entries (unpacked for the check into a
// private folder that goes afterwards). Exit 0 without errors (warnings
// allowed), 1 with errors, 2 when the input cannot be read.
#include <ostream>
#include <string>

#include "check/ScriptChecker.h"

namespace qv::info {

int checkCommand(const std::string& input, const check::CheckProbes& probes, std::ostream& out, std::ostream& err);

}  // namespace qv::info

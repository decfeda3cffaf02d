#pragma once
// qvzinfo's commands: list what a package holds, test every entry, extract
// entries into a folder. Reads packages with the menu program's reader and
// its name rule; writes nothing outside the folder and never through a link.
#include <ostream>
#include <string>
#include <vector>

#include "check/ScriptChecker.h"
#include "info/OpenedPackage.h"

namespace qv::info {

// Runs "qvzinfo" with its arguments (without the program name).
// probes: how check tries pictures, music and programs; without them it
// does not try them.
int runPackageInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const check::CheckProbes& probes = {});

}  // namespace qv::info

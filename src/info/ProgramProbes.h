#pragma once
// The checker's probes as the programs give them (qvzinfo check, and
// qvzpack --strict and qvzmedium before they write): pictures through the
// picture module, music through the sound libraries, RUN programs found as
// the menu starts them.
#include <filesystem>
#include <ostream>
#include <string>

#include "check/ScriptChecker.h"

namespace qv::info {

// programFile: the running program's file (the picture module is looked
// for beside it); programName starts the line that says when pictures go
// unchecked.
check::CheckProbes programProbes(const std::filesystem::path& programFile, std::string programName,
                                 std::ostream& err);

}  // namespace qv::info

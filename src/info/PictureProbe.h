#pragma once
// The programs' way to the picture and text probe (qvzinfo, and qvzpack and
// qvzmedium when they check a script): a module beside the program (the
// build) or in libexec/quvaro (installed), opened on first use.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "check/PageLayoutCheck.h"

namespace qv::info {

struct ModuleProbes {
    std::function<std::string(const std::string&)> pictureProblem;
    check::TextWidth textWidth;
};

// Both do nothing when the module cannot be opened (then pictures and
// texts go unchecked and one line on err, after the program's name, says so).
ModuleProbes moduleProbes(const std::filesystem::path& programFile, std::string programName, std::ostream& err);

}  // namespace qv::info

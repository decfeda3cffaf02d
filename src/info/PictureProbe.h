#pragma once
// The programs' way to the picture probe (qvzinfo, and qvzpack and
// qvzmedium when they check a script): a module beside the program (the
// build) or in libexec/quvaro (installed), opened on first use.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace qv::info {

// Nothing when the module cannot be opened (then pictures go unchecked
// and one line on err, after the program's name, says so).
std::function<std::string(const std::string&)> pictureProbe(const std::filesystem::path& programFile,
                                                             std::string programName, std::ostream& err);

}  // namespace qv::info

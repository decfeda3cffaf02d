#pragma once
// qvzinfo's way to the picture probe: a module beside the program (the
// build) or in libexec/quvaro (installed), opened on first use.
#include <filesystem>
#include <functional>
#include <string>

namespace qv::info {

// Nothing when the module cannot be opened (then pictures go unchecked
// and one line on err says so).
std::function<std::string(const std::string&)> pictureProbe(const std::filesystem::path& programFile, std::ostream& err);

}  // namespace qv::info

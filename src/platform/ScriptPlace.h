#pragma once
// Where a script's files are looked for: the current folder (as the
// creator reads them), which is not the script's own folder when the
// script was named from elsewhere. The one hint every program gives then.
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// The script's folder when it is another than the current folder.
std::optional<std::filesystem::path> otherScriptFolder(const std::string& scriptFile);

// "Files were looked for in HERE", and, when the script's folder is
// another, ", the current folder, not the script's folder F: run the same
// command from there (cd F)".
std::string lookedForLine(const std::string& scriptFile);

}  // namespace qv

/*
 * Builds the hint about where a script's files were looked for: otherScriptFolder compares the
 * script's parent folder with the current folder, and lookedForLine adds the cd advice only when
 * they differ.
 */
#include "platform/ScriptPlace.h"

namespace fs = std::filesystem;

namespace qv {

std::optional<fs::path> otherScriptFolder(const std::string& scriptFile) {
    std::error_code ec;
    const fs::path folder = fs::path(scriptFile).parent_path();
    // A bare file name has an empty parent, so it gives no other folder.
    if (folder.empty() || fs::equivalent(folder, fs::current_path(ec), ec)) return std::nullopt;
    return folder;
}

std::string lookedForLine(const std::string& scriptFile) {
    std::error_code ec;
    std::string text = "Files were looked for in " + fs::current_path(ec).string();
    if (const auto folder = otherScriptFolder(scriptFile))
        text += ", the current folder, not the script's folder " + folder->string() +
                ": run the same command from there (cd " + folder->string() + ")";
    return text;
}

}  // namespace qv

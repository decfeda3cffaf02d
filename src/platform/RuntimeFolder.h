#pragma once
// A menu put on a medium carries the shared libraries, Qt plugins and fonts
// it needs in one folder beside it. The menu program is built to look for
// its libraries there first (a search path relative to its own file), and
// takes its plugins and fonts from there when the folder exists.
#include <filesystem>
#include <string_view>

namespace qv {

inline constexpr std::string_view kRuntimeFolderName = "quvaro-runtime";
inline constexpr std::string_view kRuntimePluginFolder = "plugins";
inline constexpr std::string_view kRuntimeFontFolder = "fonts";
// Fonts qvzmedium --font carried: the menu uses them before the system's.
inline constexpr std::string_view kAddedFontFolder = "added";

// The runtime folder beside a program file (whether it exists or not).
inline std::filesystem::path runtimeFolderBeside(const std::filesystem::path& programFile) {
    return programFile.parent_path() / kRuntimeFolderName;
}

}  // namespace qv

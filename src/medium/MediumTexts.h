#pragma once
// The two texts a medium carries besides its programs: the start script at
// its root and the note in its runtime folder that names the base it needs.
#include <span>
#include <string>
#include <string_view>

namespace qv::medium {

inline constexpr std::string_view kAutorunName = "autorun.sh";
inline constexpr std::string_view kBaseNoteName = "BASE.txt";

// A POSIX shell script that starts the menu from the medium's own folder,
// whatever the current folder is (the menu's RUN items are relative to it).
std::string autorunScript(std::string_view menuName);

// Names the C library the menu needs, the base packages and the base
// libraries this menu uses, each with its reason.
std::string baseNote(std::string_view glibcVersion, std::span<const std::string> baseLibraries);

}  // namespace qv::medium

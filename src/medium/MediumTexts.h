#pragma once
// The texts a medium carries besides its programs: the start script at its
// root, the note in its runtime folder that names the base it needs, and
// the note beside the licences.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "medium/VersionNeeds.h"

namespace qv::medium {

inline constexpr std::string_view kAutorunName = "autorun.sh";
inline constexpr std::string_view kBaseNoteName = "BASE.txt";
// The modes of the medium's files: programs, and the rest.
inline constexpr unsigned kProgramMode = 0755;
inline constexpr unsigned kDataMode = 0644;
inline constexpr unsigned kFolderMode = 0755;
inline constexpr std::string_view kLicenceFolderName = "licenses";
inline constexpr std::string_view kLicenceNoteName = "README";

// The C library version of a floor ("2.35" for "GLIBC_2.35").
std::string glibcRelease(const VersionFloor& floor);

// A POSIX shell script that starts the menu from the medium's own folder,
// whatever the current folder is (the menu's RUN items are relative to it).
// It first holds the system's C and C++ libraries against the floor, and
// says in one sentence (and a dialog, where the desktop has a way) what is
// needed when they are older. A menu that lost its execute permission is
// started through the dynamic loader, where the file system allows it.
std::string autorunScript(std::string_view menuName, const VersionFloor& floor);

// Names the floor, the base packages and the base libraries this menu
// uses, each with its reason, and what a distributor keeps with the medium.
std::string baseNote(const VersionFloor& floor, std::span<const std::string> baseLibraries);

// The note in the licence folder: what its files are and that they go
// wherever the medium goes.
std::string licenceNote();
// "12.3 MB" (decimal megabytes, one place).
std::string megabytes(uint64_t bytes);
// "1 file", "3 files".
std::string counted(size_t count, std::string_view one, std::string_view many);

}  // namespace qv::medium

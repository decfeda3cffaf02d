#pragma once
// The file this program was started from. Usually /proc/self/exe; but a
// program started through the dynamic loader ("ld-linux-x86-64.so.2 PROGRAM",
// as a medium without execute permission starts the menu) sees the loader
// there, and its own file is the one the loader was given.
#include <filesystem>

namespace qv {

std::filesystem::path ownProgramFile(const char* argv0);

// The folder of that file (the current folder when it cannot be told): the
// programs look for their companions there.
std::filesystem::path ownProgramFolder();

}  // namespace qv

#pragma once
// Making new files, the one way the kit does it: a file that did not exist
// (never one that did, never through a link), and an unnamed file that
// vanishes with its last descriptor, whatever happens to the program. The
// one loop that finds a free name is takeUniqueName (TempPath).
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/FileHandle.h"
#include "platform/UniqueFd.h"

namespace qv {

// A new file at path, or in the folder open as folderFd; none with errno
// set (EEXIST: the name is taken). access: O_RDWR or O_WRONLY.
UniqueFd createExclusive(const std::filesystem::path& path, mode_t mode, int access);
UniqueFd createExclusiveAt(int folderFd, const std::string& name, mode_t mode, int access);

// Where a name is given to an unnamed file later (through the process's
// descriptor folder).
inline constexpr char kOwnDescriptors[] = "/proc/self/fd";

enum class Naming { Never, Later };
// An unnamed file in folder, open for reading and writing; none where the
// file system makes none (or, when it is to be named later, where the
// descriptor folder is missing).
FileHandle openUnnamedFile(const std::filesystem::path& folder, mode_t mode, Naming naming);

// A stream over a descriptor, which it then owns; none (the descriptor
// closed) when it cannot be made.
FileHandle streamOf(UniqueFd fd);

}  // namespace qv

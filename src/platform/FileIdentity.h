#pragma once
// Which file a path or an open file is: device and inode, so that two names
// of one file (links, other spellings) are told to be the same.
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace qv {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Nothing when the file does not exist or cannot be examined.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);
std::optional<FileIdentity> identityOf(std::FILE* file);

}  // namespace qv

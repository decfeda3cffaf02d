#pragma once
// Files created inside one folder through an open descriptor of it: the
// folder is looked up once, so swapping it for a link midway changes
// nothing; a name is never followed through a link, never opened when it is
// a pipe or a device, and an existing file is never written into (replacing
// one makes a new file, so a hard link to the old one elsewhere keeps its
// bytes). Shared by the menu's extraction and qvzinfo's.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/UniqueFd.h"

namespace qv::package {

class FolderWriter {
public:
    enum class Existing { None, RegularFile, Other };  // Other: a link, pipe, device or folder

    FolderWriter() = default;
    ~FolderWriter();
    FolderWriter(const FolderWriter&) = delete;
    FolderWriter& operator=(const FolderWriter&) = delete;

    // False with errno set.
    bool open(const std::filesystem::path& folder);
    int fd() const { return fd_.get(); }

    // What stands under a name, links not followed; identity receives a
    // regular file's identity.
    Existing inspect(const std::string& name, FileIdentity* identity = nullptr) const;
    // A new file (nothing may stand under the name); -1 with errno set.
    int createNew(const std::string& name, mode_t mode = 0666) const;
    // A new file under a fresh hidden name, which name receives.
    int createTemporary(std::string& name) const;
    // Puts a file made by createTemporary under its name, in place of what
    // stood there (a regular file) in one step. False with errno set.
    bool moveInto(const std::string& temporary, const std::string& name) const;
    bool remove(const std::string& name) const;
    // Creates name and writes the bytes; a file that could not be written
    // whole is removed again. False with errno set.
    bool writeNew(const std::string& name, const uint8_t* data, size_t size) const;

private:
    UniqueFd fd_;
};

// Writes every byte, going on after interruptions; false with errno set.
bool writeAll(int fd, const uint8_t* data, size_t size);

}  // namespace qv::package

#pragma once
// A new private folder (only its owner may enter it) made inside a parent
// folder, and removed with everything in it when this object goes, unless
// it is kept: the way the programs make working folders (the checker's
// scratch folder, the medium's staging folder). The exception is the
// menu's unpacking folder, whose name follows a rule of its own
// (StartupNames): PackageExtractor makes it through takeUniqueName and
// locks it through its FolderWriter.
#include <filesystem>
#include <string_view>

#include "platform/Failure.h"
#include "platform/UniqueFd.h"

namespace qv {

class TempFolder {
public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { remove(); }

    // A new folder named prefix and six random characters in parent (made
    // absolute); empty, or why not.
    Failure create(const std::filesystem::path& parent, std::string_view prefix);
    const std::filesystem::path& path() const { return path_; }
    // Holds a lock on the folder while this object lives, so that a later
    // run can tell it from one a killed run left (see FolderReclaim); false
    // when it could not be taken, or the folder was removed before it was.
    bool lock();
    // The folder stays when this object goes.
    void keep() {
        path_.clear();
        lock_.reset();
    }
    // Removes the folder and its contents now, ignoring every error.
    void remove();

private:
    std::filesystem::path path_;
    UniqueFd lock_;
};

}  // namespace qv

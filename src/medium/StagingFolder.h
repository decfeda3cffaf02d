#pragma once
// A hidden folder in which a medium is put together before it goes to its
// place: whatever happens (a failure, a stop signal), the folder is removed
// when this object goes, so nothing half-written is ever left behind.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/TempFolder.h"

namespace qv::medium {

class StagingFolder {
public:
    StagingFolder() = default;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // A new folder ".qvzmXXXXXX" in parent; false with errno set.
    bool create(const std::filesystem::path& parent);
    const std::filesystem::path& path() const { return folder_.path(); }

    // Writes a file at a path relative to the folder (its folders made as
    // needed) with the given permission bits. False with errno set.
    bool writeText(const std::filesystem::path& relative, std::string_view text, unsigned mode);
    bool copyFile(const std::filesystem::path& source, const std::filesystem::path& relative, unsigned mode);
    bool makeParents(const std::filesystem::path& relative);

    void remove() { folder_.remove(); }

private:
    TempFolder folder_;
};

// ".qvzm" and six characters: a staging folder's name.
bool isStagingFolderName(std::string_view name);

// The bytes of the regular files under a folder, in all (or of one file).
uint64_t treeSize(const std::filesystem::path& folder);

}  // namespace qv::medium

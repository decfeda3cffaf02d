#pragma once
// A hidden folder in which a medium is put together before it goes to its
// place: whatever happens (a failure, a stop signal), the folder is removed
// when this object goes, so nothing half-written is ever left behind.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "medium/ProgressLine.h"
#include "platform/StopToken.h"
#include "platform/TempFolder.h"

namespace qv::medium {

class StagingFolder {
public:
    StagingFolder() = default;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // A new folder ".qvzmXXXXXX" in parent, holding our marker and the
    // medium's root (a folder of its own, so that the marker never travels);
    // empty, or why not.
    Failure create(const std::filesystem::path& parent);
    // The medium's root.
    const std::filesystem::path& path() const { return root_; }

    // Writes a file at a path relative to the folder (its folders made as
    // needed) with the given permission bits. Empty, or why not.
    Failure writeText(const std::filesystem::path& relative, std::string_view text, unsigned mode);
    Failure copyFile(const std::filesystem::path& source, const std::filesystem::path& relative, unsigned mode);
    Failure makeParents(const std::filesystem::path& relative);
    // Copies advance it, a piece at a time (none: nothing is shown).
    void setProgress(ProgressLine* progress) { progress_ = progress; }
    // Copies look at it before each piece: a stop ends one within a piece.
    void setStop(StopToken stop) { stop_ = std::move(stop); }

    void remove() {
        folder_.remove();
        root_.clear();
    }

    // Moves the outputs (paths relative to the folder) to the same paths
    // under dir. A failure halfway moves back what went before it; the
    // problem in words (empty: all moved), naming what could not go back.
    std::string moveInto(const std::filesystem::path& dir, const std::set<std::filesystem::path>& outputs);

    // Removes the staging folders in parent that killed runs left: no run
    // holds their lock, and they hold our marker.
    static void reclaimAbandoned(std::filesystem::path parent);

private:
    TempFolder folder_;
    std::filesystem::path root_;
    ProgressLine* progress_ = nullptr;
    StopToken stop_;
};

// Whether a folder is a staging folder of ours (its name and our marker),
// whichever run holds it.
bool isStagingFolder(const std::filesystem::path& folder);

// Makes the folders of relative under base that are missing, each with
// exactly the medium's folder mode (whatever the umask); empty, or why not.
Failure makeFolders(const std::filesystem::path& base, const std::filesystem::path& relative);

// The bytes of the regular files under a folder, in all (or of one file).
uint64_t treeSize(const std::filesystem::path& folder);

}  // namespace qv::medium

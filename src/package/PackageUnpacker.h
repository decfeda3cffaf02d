#pragma once
// The one way a package's entries become files, for the menu and for
// qvzinfo's extract, test and check. First the plan: which entries are
// written (of the entries wanted, the last of each name; an entry whose name
// comes again later would be replaced anyway), which names are refused (not
// plain file names: never written), and the bytes the written files take.
// Then the unpacking, on the pool's workers, the largest entry first, with
// memory bounded and a stop looked at between entries and pieces: into new
// files under their names, into hidden temporary files that commit() puts
// under their names once every one is whole, or nowhere (a test).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/FolderWriter.h"
#include "package/PackageReader.h"
#include "package/UnpackPool.h"

namespace qv::package {

struct UnpackPlan {
    std::vector<std::string> names;  // every entry's, in package order
    std::vector<EntrySpan> spans;
    bool compressed = false;
    std::vector<size_t> refused;  // entries whose names are not plain file names
    std::vector<bool> written;    // per entry
    uint64_t bytes = 0;           // the content of the written entries
    uint64_t headBytes = 0;       // count, TOC and names, read by the plan
    uint64_t totalBytes = 0;      // everything behind the signature
};

// reader: opened. Every entry with a plain name is chosen.
ReadStatus planUnpack(PackageReader& reader, UnpackPlan& plan);
// Chooses again: the entries whose names wanted accepts.
void chooseEntries(UnpackPlan& plan, const std::function<bool(const std::string&)>& wanted);

// Free bytes for an unprivileged user on the file system of a folder;
// nothing when it cannot be told.
std::optional<uint64_t> freeSpaceOf(const std::filesystem::path& folder);

class PackageUnpacker {
public:
    using Into = UnpackPool::Into;
    struct Options {
        Into into = Into::Names;
        StopToken stop;  // asked before each entry and between pieces
        // The body bytes (behind the signature) accounted for so far: asked
        // after each entry is handed over and at the end.
        std::function<void(uint64_t)> progress;
        unsigned threads = 0;  // 0: as many as the machine has cores
    };
    struct Outcome {
        UnpackStatus status = UnpackStatus::Ok;
        size_t failedIndex = 0;  // the entry a failure happened to
        Failure failure;         // the system's reason for a failed write
    };

    // folder may be null for Into::Nowhere; packageFd: the package's file,
    // read with pread.
    PackageUnpacker(const UnpackPlan& plan, const FolderWriter* folder, int packageFd)
        : plan_(plan), folder_(folder), packageFd_(packageFd) {}
    ~PackageUnpacker();  // temporary files not committed are removed
    PackageUnpacker(const PackageUnpacker&) = delete;
    PackageUnpacker& operator=(const PackageUnpacker&) = delete;

    Outcome unpack(const Options& options);

    // After unpacking into temporaries: each file to its entry's name, in
    // package order. On a failure the names moved so far stay (moved()
    // tells them) and the rest are removed. Empty, or why not.
    Failure commit();
    const std::vector<std::string>& moved() const { return moved_; }
    const std::string& failedName() const { return failedName_; }

private:
    const UnpackPlan& plan_;
    const FolderWriter* folder_;
    int packageFd_;
    std::vector<UnpackPool::Temporary> temporaries_;
    std::vector<std::string> moved_;
    std::string failedName_;
};

}  // namespace qv::package

#pragma once
// The one way a package's entries become files, for the menu and for
// qvzinfo's extract, test and check. First the plan: which entries are
// written (of the entries wanted, the last of each name; an entry whose name
// comes again later would be replaced anyway), which names are refused (not
// plain file names: never written), and the bytes the written files take.
// Then each caller's policy, as options, decided here before a byte is
// written: names refused or left out, the entries named, every entry of a
// repeated name or its last, files in the way, free space. Then the
// unpacking, on the pool's workers, the largest entry first, with memory
// bounded and a stop looked at between entries and pieces: into new files
// under their names, into hidden temporary files that commit() puts under
// their names once every one is whole, or nowhere (a test). The outcome is
// told in one set of words (describeOutcome).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/FolderWriter.h"
#include "platform/FileIdentity.h"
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

        // The policy.
        enum class RefusedNames { RefuseAll, LeaveOut };
        // A name that is not a plain file name: its entry left out (the
        // caller tells it), or the whole unpacking refused.
        RefusedNames refusedNames = RefusedNames::LeaveOut;
        enum class Repeated { LastOnly, Every };
        // Of a name that comes again: the last entry (the one the menu
        // keeps), or every one (Into::Nowhere only: a test reads them all).
        Repeated repeated = Repeated::LastOnly;
        // Empty: every entry; else those named (without regard to case),
        // each of which must be there.
        std::vector<std::string> wanted;
        enum class Existing { Refuse, ReplaceFiles };
        // A name already taken in the folder: refused, or a regular file
        // there replaced; a link, a folder, a special file or the file
        // `keep` is never replaced.
        Existing existing = Existing::Refuse;
        std::optional<FileIdentity> keep;
        // The free bytes where the files go; none given: not looked at.
        std::function<std::optional<uint64_t>()> freeSpace;
    };
    struct Refusal {
        enum class Why { NotPlain, NoSuchEntry, Exists, NotAFile, IsThePackage, NoRoom };
        Why why = Why::NotPlain;
        size_t index = 0;   // the entry (NoSuchEntry: none)
        std::string name;   // the entry's, or the name asked for
        uint64_t needed = 0, free = 0;  // NoRoom
    };
    struct Outcome {
        UnpackStatus status = UnpackStatus::Ok;
        size_t failedIndex = 0;  // the entry a failure happened to
        Failure failure;         // the system's reason for a failed write
        std::vector<Refusal> refusals;  // with Refused: every one, nothing written
    };

    // folder may be null for Into::Nowhere; packageFd: the package's file,
    // read with pread.
    PackageUnpacker(const UnpackPlan& plan, const FolderWriter* folder, int packageFd)
        : plan_(plan), folder_(folder), packageFd_(packageFd) {}
    ~PackageUnpacker();  // temporary files not committed are removed
    PackageUnpacker(const PackageUnpacker&) = delete;
    PackageUnpacker& operator=(const PackageUnpacker&) = delete;

    Outcome unpack(const Options& options);
    // The entries the policy chose (valid after unpack).
    const std::vector<bool>& written() const { return written_; }

    // After unpacking into temporaries: each file to its entry's name, in
    // package order. On a failure the names moved so far stay (moved()
    // tells them) and the rest are removed. Empty, or why not.
    Failure commit();
    const std::vector<std::string>& moved() const { return moved_; }
    const std::string& failedName() const { return failedName_; }

private:
    // The policy applied: written_ chosen, and what it refuses.
    std::vector<Refusal> choose(const Options& options);

    const UnpackPlan& plan_;
    std::vector<bool> written_;
    const FolderWriter* folder_;
    int packageFd_;
    std::vector<UnpackPool::Temporary> temporaries_;
    std::vector<std::string> moved_;
    std::string failedName_;
};

// "entry N (NAME)", the name's control characters escaped.
std::string describeEntry(size_t index, const std::string& name);
// The outcome in words, a line each, without the program's name: every
// refusal, or the failure; nothing for Ok. folderShown: where the files go,
// as the user named it.
std::vector<std::string> describeOutcome(const PackageUnpacker::Outcome& outcome, const UnpackPlan& plan,
                                         const std::string& folderShown, const std::string& existsHint = {});

}  // namespace qv::package

#pragma once
// Unpacks a located package into a new folder inside the system's temporary
// folder. Every entry name is checked before anything is written, so no file
// ever lands outside that folder, and the contents must fit the free space.
// An entry whose name comes again later is skipped: the later one would
// replace its file anyway.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "package/PackageLocator.h"
#include "platform/StopToken.h"
#include "platform/TempFolder.h"

namespace qv::menu {

class PackageExtractor {
public:
    enum class Status {
        Ok,
        TempPathTooShort,  // box "Error detecting temp file path"
        Failed,            // box "Error extracting package"
        ReadFailed,        // box "Package is damaged"
        Stopped,           // a stop was requested; no box
    };
    // A package with at least this many bytes behind its signature shows
    // the progress window.
    static constexpr uint64_t kProgressThreshold = 0x100000;

    struct Progress {
        std::function<void()> open;
        std::function<void(int x)> draw;  // bar width, 0 to 200
        std::function<void()> close;
    };
    // Free bytes for an unprivileged user on the file system of a folder;
    // nothing when it cannot be told.
    using FreeSpaceProbe = std::function<std::optional<uint64_t>(const std::string& folder)>;
    static std::optional<uint64_t> freeSpaceOf(const std::string& folder);

    // tempPath: the system's temporary folder ending in "/"; firstValue: the
    // folder-name number for now.
    PackageExtractor(std::string tempPath, uint32_t firstValue, Progress progress)
        : tempPath_(std::move(tempPath)), firstValue_(firstValue), progress_(std::move(progress)) {}

    // Asked before every entry; true ends the extraction with Stopped.
    void setStop(StopToken stop) { stop_ = std::move(stop); }
    void setFreeSpaceProbe(FreeSpaceProbe probe) { freeSpace_ = std::move(probe); }

    Status extract(std::FILE* file, const package::PackageLocation& location);

    // Set once the folder exists (ending in "/"), even after a failure.
    const std::string& tempFolder() const { return tempFolder_; }
    // The file written for entry 0; empty for a package without entries.
    const std::string& scriptPath() const { return scriptPath_; }
    // The folder, locked while it is held and removed when it goes: the
    // menu keeps it for as long as it runs on it. Held here until taken.
    std::unique_ptr<TempFolder> takeFolder() { return std::move(folder_); }

private:
    Status run(std::FILE* file, const package::PackageLocation& location, bool& showProgress);

    std::string tempPath_;
    uint32_t firstValue_;
    Progress progress_;
    StopToken stop_;
    FreeSpaceProbe freeSpace_ = freeSpaceOf;
    std::string tempFolder_;
    std::string scriptPath_;
    std::unique_ptr<TempFolder> folder_;
};

}  // namespace qv::menu

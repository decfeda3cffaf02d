#include "menu/PackageExtractor.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "menu/StartupNames.h"
#include "package/PackageReader.h"
#include "package/PackageUnpacker.h"
#include "platform/TempPath.h"

namespace qv::menu {
namespace {

constexpr size_t kShortestTempPath = 4;

// The bar's width for what has been read: 0 to 200 pixels, in whole numbers.
int barWidth(uint64_t consumed, uint64_t total) {
    constexpr uint64_t kBarPixels = 200;
    return static_cast<int>(consumed * kBarPixels / total);
}

PackageExtractor::Status fromUnpack(package::UnpackStatus status) {
    switch (status) {
        case package::UnpackStatus::Ok: return PackageExtractor::Status::Ok;
        case package::UnpackStatus::ReadFailed: return PackageExtractor::Status::ReadFailed;
        case package::UnpackStatus::Stopped: return PackageExtractor::Status::Stopped;
        default: return PackageExtractor::Status::Failed;
    }
}

PackageExtractor::Status fromRead(package::ReadStatus status) {
    return status == package::ReadStatus::ReadFailed ? PackageExtractor::Status::ReadFailed
                                                     : PackageExtractor::Status::Failed;
}

}  // namespace

std::optional<uint64_t> PackageExtractor::freeSpaceOf(const std::string& folder) {
    return package::freeSpaceOf(folder);
}

PackageExtractor::Status PackageExtractor::extract(std::FILE* file, const package::PackageLocation& location) {
    bool showProgress = false;
    const Status status = run(file, location, showProgress);
    if (showProgress && progress_.close) progress_.close();
    return status;
}

PackageExtractor::Status PackageExtractor::run(std::FILE* file, const package::PackageLocation& location,
                                               bool& showProgress) {
    if (tempPath_.size() <= kShortestTempPath) return Status::TempPathTooShort;

    std::string name;
    const auto nameOf = [this](int attempt) { return GetSUString(firstValue_ + static_cast<uint32_t>(attempt)); };
    const auto make = [this](const std::string& candidate) { return mkdir((tempPath_ + candidate).c_str(), 0700) == 0 ? 0 : errno; };
    if (takeUniqueName(make, name, nameOf, kFolderAttempts) != 0) return Status::Failed;
    const std::string folder = tempPath_ + name;
    tempFolder_ = folder + "/";
    folder_ = std::make_unique<package::FolderWriter>();
    if (!folder_->open(folder) || !folder_->lockFolder()) return Status::Failed;

    package::PackageReader reader;
    const package::ReadStatus opened = reader.open(file, location);
    if (opened != package::ReadStatus::Ok) return fromRead(opened);
    const uint64_t total = reader.totalBytes();
    showProgress = total >= kProgressThreshold;
    if (showProgress && progress_.open) progress_.open();

    package::UnpackPlan plan;
    const package::ReadStatus planned = package::planUnpack(reader, plan);
    if (planned != package::ReadStatus::Ok) return fromRead(planned);
    if (!plan.refused.empty()) return Status::Failed;
    if (freeSpace_)
        if (const auto free = freeSpace_(tempFolder_); free && plan.bytes > *free) return Status::Failed;
    if (!plan.names.empty()) scriptPath_ = tempFolder_ + plan.names.front();

    // The bar is redrawn (and window events let through) only when its
    // width changes.
    int drawn = -1;
    package::PackageUnpacker::Options options;
    options.stop = stop_;
    options.progress = [&](uint64_t consumed) {
        const int x = barWidth(consumed, total);
        if (!showProgress || !progress_.draw || x == drawn) return;
        drawn = x;
        progress_.draw(x);
    };
    package::PackageUnpacker unpacker(plan, folder_.get(), fileno(file));
    return fromUnpack(unpacker.unpack(options).status);
}

void removeTempFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace qv::menu

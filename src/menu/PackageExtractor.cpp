/*
 * Unpacks a located package in order. It checks the temp path, creates the folder and its writer,
 * opens the reader, plans the unpack, then unpacks with stop, free-space and progress hooks.
 * extract wraps run so that a progress window, once opened, is closed on every return.
 */
#include "menu/PackageExtractor.h"

#include "menu/MenuFolders.h"
#include "package/FolderWriter.h"
#include "package/PackageReader.h"
#include "package/PackageUnpacker.h"

namespace qv::menu {
namespace {

// A temp path of this many bytes or fewer is refused as TempPathTooShort.
constexpr size_t kShortestTempPath = 4;

// The bar's width for what has been read: 0 to 200 pixels, in whole numbers.
int barWidth(uint64_t consumed, uint64_t total) {
    constexpr uint64_t kBarPixels = 200;
    // For example, 524288 of 1048576 bytes consumed gives 524288 * 200 / 1048576 = 100 pixels.
    return static_cast<int>(consumed * kBarPixels / total);
}

PackageExtractor::Status fromUnpack(package::UnpackStatus status) {
    switch (status) {
        case package::UnpackStatus::Ok: return PackageExtractor::Status::Ok;
        case package::UnpackStatus::ReadFailed: return PackageExtractor::Status::ReadFailed;
        case package::UnpackStatus::Stopped: return PackageExtractor::Status::Stopped;
        // Any other unpack status becomes the generic extraction failure.
        default: return PackageExtractor::Status::Failed;
    }
}

PackageExtractor::Status fromRead(package::ReadStatus status) {
    // Only a read failure counts as a damaged package; any other bad status is an extraction
    // failure.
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
    // The close hook runs only when run had decided to show progress, whichever step it returned
    // from.
    if (showProgress && progress_.close) progress_.close();
    return status;
}

PackageExtractor::Status PackageExtractor::run(std::FILE* file, const package::PackageLocation& location,
                                               bool& showProgress) {
    if (tempPath_.size() <= kShortestTempPath) return Status::TempPathTooShort;

    folder_ = std::make_unique<TempFolder>();
    // A true result from create means the folder could not be made.
    if (folder_->create(tempPath_, menuFolders(firstValue_))) return Status::Failed;
    // tempFolder_ is set before any later step can fail, which is why it is reported even after a
    // failure.
    tempFolder_ = folder_->path().string() + "/";
    package::FolderWriter writer;
    if (!writer.open(folder_->path().string())) return Status::Failed;

    package::PackageReader reader;
    const package::ReadStatus opened = reader.open(file, location);
    if (opened != package::ReadStatus::Ok) return fromRead(opened);
    const uint64_t total = reader.totalBytes();
    // The flag is set before planning, so a planning failure still closes the window. Exactly
    // 0x100000 bytes already shows it.
    showProgress = total >= kProgressThreshold;
    if (showProgress && progress_.open) progress_.open();

    package::UnpackPlan plan;
    const package::ReadStatus planned = package::planUnpack(reader, plan);
    if (planned != package::ReadStatus::Ok) return fromRead(planned);
    // The name of the first planned entry becomes the script path.
    if (!plan.names.empty()) scriptPath_ = tempFolder_ + plan.names.front();

    // The bar is redrawn (and window events let through) only when its
    // width changes.
    int drawn = -1;
    package::PackageUnpacker::Options options;
    options.stop = stop_;
    // Every name must be a plain file name, and the files must fit.
    options.refusedNames = package::PackageUnpacker::Options::RefusedNames::RefuseAll;
    // The probe is asked about tempFolder_, which ends in "/".
    if (freeSpace_) options.freeSpace = [this] { return freeSpace_(tempFolder_); };
    options.progress = [&](uint64_t consumed) {
        const int x = barWidth(consumed, total);
        // drawn starts at -1, so the first width is always drawn; after that, equal widths are
        // skipped.
        if (!showProgress || !progress_.draw || x == drawn) return;
        drawn = x;
        progress_.draw(x);
    };
    package::PackageUnpacker unpacker(plan, &writer, fileno(file));
    return fromUnpack(unpacker.unpack(options).status);
}

}  // namespace qv::menu

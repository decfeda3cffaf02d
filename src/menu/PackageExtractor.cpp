#include "menu/PackageExtractor.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <numeric>
#include <thread>
#include <unordered_map>
#include <vector>

#include "menu/UnpackPool.h"
#include "menu/StartupNames.h"
#include "package/EntryName.h"
#include "package/PackageReader.h"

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

// For each entry, whether no later entry has the same name; and the bytes
// that those entries, the files that stay, add up to.
std::vector<bool> lastOfTheirName(const std::vector<std::string>& names) {
    std::vector<bool> last(names.size(), false);
    std::unordered_map<std::string_view, size_t> latest;
    for (size_t i = 0; i < names.size(); ++i) latest[names[i]] = i;
    for (const auto& [name, index] : latest) last[index] = true;
    return last;
}

}  // namespace

std::optional<uint64_t> PackageExtractor::freeSpaceOf(const std::string& folder) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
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

    std::string folder;
    for (int attempt = 0; attempt < kFolderAttempts && tempFolder_.empty(); ++attempt) {
        folder = tempPath_ + GetSUString(firstValue_ + static_cast<uint32_t>(attempt));
        if (mkdir(folder.c_str(), 0700) == 0) tempFolder_ = folder + "/";
        else if (errno != EEXIST) return Status::Failed;
    }
    if (tempFolder_.empty()) return Status::Failed;
    folder_ = std::make_unique<package::FolderWriter>();
    if (!folder_->open(folder) || !folder_->lockFolder()) return Status::Failed;

    package::PackageReader reader;
    const package::ReadStatus opened = reader.open(file, location);
    if (opened != package::ReadStatus::Ok) return fromRead(opened);
    const uint64_t total = reader.totalBytes();
    showProgress = total >= kProgressThreshold;
    if (showProgress && progress_.open) progress_.open();

    std::vector<std::string> names;
    const package::ReadStatus named = reader.readNames(names);
    if (named != package::ReadStatus::Ok) return fromRead(named);
    for (const std::string& name : names)
        if (!package::isPlainFileName(name)) return Status::Failed;
    const std::vector<bool> written = lastOfTheirName(names);
    uint64_t needed = 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (written[i]) needed += reader.entrySize(i);
    if (freeSpace_)
        if (const auto free = freeSpace_(tempFolder_); free && needed > *free) return Status::Failed;

    // The bar is redrawn (and window events let through) only when its
    // width changes.
    int drawn = -1;
    const auto draw = [&](int x) {
        if (!showProgress || !progress_.draw || x == drawn) return;
        drawn = x;
        progress_.draw(x);
    };
    const uint64_t before = reader.consumedBytes();  // header and TOC
    draw(barWidth(before, total));
    // The entries are unpacked on the pool's workers, the largest first: a
    // large entry handed over last would leave the other workers idle while
    // it alone goes on (each name is written once, so the order is free).
    const std::vector<package::EntrySpan> spans = reader.spans();
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return spans[a].size > spans[b].size; });
    UnpackPool pool(*folder_, fileno(file), reader.layout() == package::Layout::Compressed,
                    std::thread::hardware_concurrency());
    uint64_t skipped = 0;  // entries whose name comes again
    for (const size_t i : order) {
        if (stopRequested_ && stopRequested_()) {
            pool.stop();
            pool.finish();
            return Status::Stopped;
        }
        if (i == 0) scriptPath_ = tempFolder_ + names[i];
        if (!written[i]) {
            skipped += names[i].size() + static_cast<uint64_t>(spans[i].storedSize);
            continue;
        }
        if (!pool.submit({names[i], spans[i]})) break;
        draw(barWidth(before + skipped + pool.doneBytes(), total));
    }
    const package::UnpackStatus status = pool.finish();
    draw(barWidth(before + skipped + pool.doneBytes(), total));
    return fromUnpack(status);
}

void removeTempFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace qv::menu

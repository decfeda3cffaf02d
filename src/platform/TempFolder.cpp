#include "platform/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/NewFile.h"
#include "platform/TempPath.h"

namespace qv {
namespace {

// A folder removed by a reclaiming run between its making and its lock is
// made anew, this many times.
constexpr int kLockAttempts = 8;

// What the marker says: a reader who finds the folder learns whose it is.
constexpr std::string_view kMarkerText = "A working folder of Quvaro's programs, removed when the program that made it ends.\n";

// Whether the folder (an open descriptor) holds our marker: a regular
// file, not a link, with exactly our text.
bool holdsMarker(int folderFd) {
    const UniqueFd marker(openat(folderFd, TempFolder::kMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!marker || fstat(marker.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != static_cast<off_t>(kMarkerText.size()))
        return false;
    char text[128] = {};
    return read(marker.get(), text, sizeof text) == static_cast<ssize_t>(kMarkerText.size()) &&
           std::string_view(text, kMarkerText.size()) == kMarkerText;
}

bool writeMarker(int folderFd) {
    UniqueFd marker = createExclusiveAt(folderFd, TempFolder::kMarkerName, 0600, O_WRONLY);
    return marker && write(marker.get(), kMarkerText.data(), kMarkerText.size()) == static_cast<ssize_t>(kMarkerText.size()) &&
           marker.closeAfter(true);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

FolderKind prefixedFolders(std::string prefix, std::chrono::seconds minimumAge) {
    FolderKind kind;
    kind.newName = [prefix](int) {
        // The random part of a hidden temporary name, after its own prefix.
        const std::string hidden = hiddenTemporaryName();
        return prefix + hidden.substr(hidden.size() - 6);
    };
    kind.isOurs = [prefix](std::string_view name) { return name.size() == prefix.size() + 6 && name.starts_with(prefix); };
    kind.minimumAge = minimumAge;
    kind.marked = true;
    return kind;
}

Failure TempFolder::create(const std::filesystem::path& parent, const FolderKind& kind) {
    remove();
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(parent, ec);
    if (ec) return Failure::ofError(ec.value());
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        std::string name;
        const int error = takeUniqueName(
            [&](const std::string& candidate) { return mkdir((folder / candidate).c_str(), 0700) == 0 ? 0 : errno; },
            name, kind.newName, kind.attempts);
        if (error != 0) return Failure::ofError(error);
        path_ = folder / name;
        if (lock(kind.marked)) return {};
        remove();
    }
    return Failure::saying("the folder could not be locked");
}

bool TempFolder::lock(bool marked) {
    lock_.reset(open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock_ || flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // A run that reclaims unlocked folders may have removed this one
    // between its making and the lock: the lock counts only on the folder
    // still standing at its path.
    struct stat held {}, there {};
    return fstat(lock_.get(), &held) == 0 && held.st_nlink > 0 && lstat(path_.c_str(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino && (!marked || writeMarker(lock_.get()));
}

void TempFolder::remove() {
    lock_.reset();
    if (path_.empty()) return;
    removeAt(path_);
    path_.clear();
}

void TempFolder::removeAt(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

bool TempFolder::isOurs(const std::filesystem::path& folder, const FolderKind& kind) {
    if (!kind.isOurs(folder.filename().string())) return false;
    const UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return fd && (!kind.marked || holdsMarker(fd.get()));
}

int TempFolder::reclaimAbandoned(const std::filesystem::path& parent, const FolderKind& kind) {
    std::unique_ptr<DIR, DirCloser> folder(opendir(parent.c_str()));
    if (!folder) return 0;
    const int folderFd = dirfd(folder.get());
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(folder.get()))
        if (kind.isOurs(entry->d_name)) candidates.emplace_back(entry->d_name);

    const time_t now = std::time(nullptr);
    int removed = 0;
    for (const std::string& name : candidates) {
        struct stat info {};
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid() || now - info.st_mtime < kind.minimumAge.count())
            continue;
        const UniqueFd fd(openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd) continue;
        // Held by a running program: it stays. Ours for the removal otherwise.
        // Without our marker it is somebody else's folder of a like name.
        if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && (!kind.marked || holdsMarker(fd.get()))) {
            std::error_code ec;
            std::filesystem::remove_all(parent / name, ec);
            if (!ec) ++removed;
        }
    }
    return removed;
}

}  // namespace qv

/*
 * Collects the names isOurs accepts. For each, it checks without following links that the entry is
 * a folder owned by the effective user and at least minimumAge old by mtime. It then opens the
 * folder and takes a nonblocking exclusive flock; only a folder whose lock was won is removed. The
 * lock lasts until fd closes at the end of that pass, which is after the removal.
 */
#include "platform/FolderReclaim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/UniqueFd.h"

namespace qv {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

int reclaimAbandonedFolders(const std::string& parent, const std::function<bool(std::string_view)>& isOurs,
                            std::chrono::seconds minimumAge) {
    std::unique_ptr<DIR, DirCloser> folder(opendir(parent.c_str()));
    if (!folder) return 0;
    const int folderFd = dirfd(folder.get());
    std::vector<std::string> candidates;
    // Names are gathered first, so nothing is removed while the directory stream is being read.
    while (const dirent* entry = readdir(folder.get()))
        if (isOurs(entry->d_name)) candidates.emplace_back(entry->d_name);

    const time_t now = std::time(nullptr);
    int removed = 0;
    for (const std::string& name : candidates) {
        struct stat info {};
        // For example, with minimumAge at 60 s, a folder modified 30 s ago is skipped.
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid() || now - info.st_mtime < minimumAge.count())
            continue;
        const UniqueFd fd(openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd) continue;
        // Held by a running program: it stays. Ours for the removal otherwise.
        if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::path(parent) / name, ec);
            // A failed removal is not counted, and the other folders are still tried.
            if (!ec) ++removed;
        }
    }
    return removed;
}

}  // namespace qv

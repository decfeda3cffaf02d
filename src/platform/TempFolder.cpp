#include "platform/TempFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace qv {

Failure TempFolder::create(const std::filesystem::path& parent, std::string_view prefix) {
    remove();
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(parent, ec);
    if (ec) return Failure::ofError(ec.value());
    std::string name = (folder / prefix).string() + "XXXXXX";
    if (!mkdtemp(name.data())) return Failure::ofErrno();
    path_ = name;
    return {};
}

bool TempFolder::lock() {
    lock_.reset(open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock_ || flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // A run that reclaims unlocked folders may have removed this one
    // between its making and the lock: the lock counts only on the folder
    // still standing at its path.
    struct stat held {}, there {};
    return fstat(lock_.get(), &held) == 0 && held.st_nlink > 0 && lstat(path_.c_str(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

void TempFolder::remove() {
    lock_.reset();
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

}  // namespace qv

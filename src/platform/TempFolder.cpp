#include "platform/TempFolder.h"

#include <fcntl.h>
#include <sys/file.h>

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
    return lock_ && flock(lock_.get(), LOCK_EX | LOCK_NB) == 0;
}

void TempFolder::remove() {
    lock_.reset();
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

}  // namespace qv

#include "platform/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UniqueFd.h"

namespace qv {

FileHandle openRegularFile(const std::filesystem::path& path, uint64_t& size) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    // Opened without blocking and checked again on the open file: a pipe put
    // in the file's place after the check above must not hang the open.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return nullptr;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    // O_NONBLOCK stays: reads of a regular file ignore it.
    FileHandle file(fdopen(fd.get(), "rb"));
    if (!file) return nullptr;
    fd.release();  // the stream owns it now
    size = static_cast<uint64_t>(info.st_size);
    return file;
}

FileHandle openRegularFile(const std::filesystem::path& path) {
    uint64_t size = 0;
    return openRegularFile(path, size);
}

}  // namespace qv

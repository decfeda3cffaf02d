#include "platform/FileHandle.h"

#include <sys/stat.h>

namespace qv {

FileHandle openRegularFile(const std::filesystem::path& path, uint64_t& size) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    struct stat info {};
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    size = static_cast<uint64_t>(info.st_size);
    return file;
}

}  // namespace qv

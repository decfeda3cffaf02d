/*
 * Both lookups read st_dev and st_ino: stat follows links on a path, and fstat works on the
 * stream's descriptor. A null stream or a failed call gives nothing.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace qv {

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> identityOf(std::FILE* file) {
    struct stat info {};
    if (!file || fstat(fileno(file), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace qv

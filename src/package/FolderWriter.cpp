/*
 * Works inside one directory through the descriptor that open keeps, so open must come first.
 * Every name is resolved with the *at calls relative to it. A whole file is written by writeNew; a
 * replacement is made by createTemporary, writing, then moveInto. Failures report through errno.
 */
#include "package/FolderWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/NewFile.h"
#include "platform/TempPath.h"
#include "platform/UniqueFd.h"

namespace qv::package {
namespace {


}  // namespace

FolderWriter::~FolderWriter() = default;

bool FolderWriter::open(const std::filesystem::path& folder) {
    // O_DIRECTORY makes open fail unless the path is a directory.
    fd_.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return static_cast<bool>(fd_);
}

FolderWriter::Existing FolderWriter::inspect(const std::string& name, FileIdentity* identity) const {
    struct stat info {};
    // Any failure of fstatat, not only a missing name, reads as None.
    if (fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Existing::None;
    // With AT_SYMLINK_NOFOLLOW a symbolic link is reported as itself, so it counts as Other.
    if (!S_ISREG(info.st_mode)) return Existing::Other;
    if (identity) *identity = {info.st_dev, info.st_ino};
    return Existing::RegularFile;
}

int FolderWriter::createNew(const std::string& name, mode_t mode) const {
    return createExclusiveAt(fd_.get(), name, mode, O_WRONLY).release();
}

int FolderWriter::createTemporary(std::string& name) const {
    int fd = -1;
    const int error = takeUniqueName(
        [&](const std::string& candidate) {
            fd = createNew(candidate, 0666);
            // Returning errno lets takeUniqueName tell a name already taken from other failures.
            return fd >= 0 ? 0 : errno;
        },
        name);
    // errno is set on both outcomes, so callers see the final error.
    errno = error;
    return error == 0 ? fd : -1;
}

bool FolderWriter::moveInto(const std::string& temporary, const std::string& name) const {
    return renameat(fd_.get(), temporary.c_str(), fd_.get(), name.c_str()) == 0;
}

bool FolderWriter::remove(const std::string& name) const { return unlinkat(fd_.get(), name.c_str(), 0) == 0; }

bool FolderWriter::writeNew(const std::string& name, const uint8_t* data, size_t size) const {
    UniqueFd fd(createNew(name));
    if (!fd) return false;
    if (fd.closeAfter(writeAll(fd.get(), data, size))) return true;
    // errno is saved around remove so the caller sees the write's error, not the unlink's.
    const int saved = errno;
    remove(name);
    errno = saved;
    return false;
}


bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so EIO is given to keep "false with errno set"
            // true.
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace qv::package

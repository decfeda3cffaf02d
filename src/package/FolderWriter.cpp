#include "package/FolderWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace qv::package {
namespace {

constexpr int kNameAttempts = 100;

std::string temporaryName(std::mt19937& random) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = ".qvz";
    for (int i = 0; i < 6; ++i) name += kDigits[random() % 16];
    return name;
}

// Closes fd keeping the errno of an earlier failure.
bool closeKeeping(int fd, bool ok) {
    const int saved = errno;
    const bool closed = close(fd) == 0;
    if (!ok) errno = saved;
    return ok && closed;
}

}  // namespace

FolderWriter::~FolderWriter() {
    if (fd_ >= 0) close(fd_);
}

bool FolderWriter::open(const std::filesystem::path& folder) {
    if (fd_ >= 0) close(fd_);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0;
}

FolderWriter::Existing FolderWriter::inspect(const std::string& name, FileIdentity* identity) const {
    struct stat info {};
    if (fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Existing::None;
    if (!S_ISREG(info.st_mode)) return Existing::Other;
    if (identity) *identity = {info.st_dev, info.st_ino};
    return Existing::RegularFile;
}

int FolderWriter::createNew(const std::string& name, mode_t mode) const {
    return openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int FolderWriter::createTemporary(std::string& name) const {
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = temporaryName(random);
        const int fd = createNew(name, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool FolderWriter::moveInto(const std::string& temporary, const std::string& name) const {
    return renameat(fd_, temporary.c_str(), fd_, name.c_str()) == 0;
}

bool FolderWriter::remove(const std::string& name) const { return unlinkat(fd_, name.c_str(), 0) == 0; }

bool FolderWriter::writeNew(const std::string& name, const uint8_t* data, size_t size) const {
    const int fd = createNew(name);
    if (fd < 0) return false;
    if (closeKeeping(fd, writeAll(fd, data, size))) return true;
    const int saved = errno;
    remove(name);
    errno = saved;
    return false;
}

bool FolderWriter::lockFolder() const { return flock(fd_, LOCK_EX | LOCK_NB) == 0; }

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace qv::package

#include "medium/StagingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "package/FolderWriter.h"
#include "platform/FileHandle.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

constexpr size_t kCopyPiece = 1 << 20;
constexpr char kTemplateName[] = ".qvzmXXXXXX";

// A new file (never an existing one) with exactly these permission bits.
int createFile(const fs::path& path, unsigned mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// Closes the file; errno tells the first failure.
bool finishFile(int fd, bool written) {
    const int saved = errno;
    const bool closed = close(fd) == 0;
    if (!written) errno = saved;
    return written && closed;
}

}  // namespace

bool StagingFolder::create(const fs::path& parent) {
    remove();
    // Absolute, so that the helpers it is handed to need no current folder.
    std::error_code ec;
    const fs::path folder = fs::absolute(parent, ec);
    if (ec) {
        errno = ec.value();
        return false;
    }
    std::string name = (folder / kTemplateName).string();
    if (!mkdtemp(name.data())) return false;
    path_ = name;
    return true;
}

bool StagingFolder::makeParents(const fs::path& relative) {
    std::error_code ec;
    fs::create_directories((path_ / relative).parent_path(), ec);
    if (ec) errno = ec.value();
    return !ec;
}

bool StagingFolder::writeText(const fs::path& relative, std::string_view text, unsigned mode) {
    if (!makeParents(relative)) return false;
    const int fd = createFile(path_ / relative, mode);
    if (fd < 0) return false;
    return finishFile(fd, package::writeAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool StagingFolder::copyFile(const fs::path& source, const fs::path& relative, unsigned mode) {
    if (!makeParents(relative)) return false;
    uint64_t size = 0;
    const FileHandle from = openRegularFile(source, size);
    if (!from) {
        if (errno == 0) errno = EINVAL;
        return false;
    }
    const int fd = createFile(path_ / relative, mode);
    if (fd < 0) return false;
    std::vector<char> piece(kCopyPiece);
    bool ok = true;
    for (uint64_t left = size; ok && left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
        ok = std::fread(piece.data(), 1, n, from.get()) == n && package::writeAll(fd, reinterpret_cast<const uint8_t*>(piece.data()), n);
        left -= n;
    }
    return finishFile(fd, ok);
}

void StagingFolder::remove() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    path_.clear();
}

uint64_t treeSize(const fs::path& folder) {
    uint64_t total = 0;
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(folder, ec))) {
        const uintmax_t size = fs::file_size(folder, ec);
        return ec ? 0 : size;
    }
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) total += it->file_size(sizeError);
    }
    return total;
}

}  // namespace qv::medium

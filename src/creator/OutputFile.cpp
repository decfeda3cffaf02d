#include "creator/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/CaseBlindPath.h"
#include "platform/NewFile.h"
#include "platform/StopSignals.h"
#include "platform/TempPath.h"
#include "platform/UniqueFd.h"

namespace fs = std::filesystem;

namespace qv::creator {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr mode_t kPermissionBits = 07777;

// Execute permission wherever there is read permission.
mode_t withExecute(mode_t mode) { return mode | ((mode & 0444) >> 2); }

}  // namespace

bool OutputFile::failWith(Failure failure) {
    failure_ = std::move(failure);
    return false;
}

bool OutputFile::create(std::string_view packageFile, bool executable) {
    discard();
    failure_ = {};
    const auto named = resolveForCreate(packageFile);
    if (!named) return failWith(Failure::ofError(ENOENT));
    std::error_code ec;
    fs::path target = *named;
    // A symbolic link is followed to the file it names, existing or not.
    for (int hop = 0; fs::is_symlink(target, ec); ++hop) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec || hop == kMaxLinkHops) return failWith(Failure::ofError(ELOOP));
        target = (link.is_absolute() ? link : target.parent_path() / link).lexically_normal();
    }
    keptMode_.reset();
    if (struct stat info {}; stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return failWith(Failure::ofError(EISDIR));
        if (!S_ISREG(info.st_mode)) return failWith(Failure::saying("it exists and is not a regular file"));
        keptMode_ = info.st_mode & kPermissionBits;
    }
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const mode_t mode = executable ? 0777 : 0666;
    if (!openUnnamed(folder, mode) && !openNamed(folder, mode)) return false;
    target_ = target;
    executable_ = executable;
    return true;
}

// A file with no name in the folder: it vanishes with the process however
// that ends. It gets a name through the process's descriptor folder, so both
// are needed.
bool OutputFile::openUnnamed(const fs::path& folder, mode_t mode) {
    stream_ = openUnnamedFile(folder, mode, Naming::Later);
    return stream_ != nullptr;
}

bool OutputFile::openNamed(const fs::path& folder, mode_t mode) {
    UniqueFd fd;
    std::string name;
    const int error = takeUniqueName(
        [&](const std::string& candidate) {
            // Named for the signal handler first: a signal right after the
            // file was made still removes it.
            removeOnStopSignal((folder / candidate).string());
            fd = createExclusive(folder / candidate, mode, O_RDWR);
            if (fd) return 0;
            const int failed = errno;
            removeOnStopSignal("");
            return failed;
        },
        name);
    if (error != 0) return failWith(Failure::ofError(error));
    const fs::path candidate = folder / name;
    stream_ = streamOf(std::move(fd));
    if (!stream_) {
        const int failed = errno;
        unlink(candidate.c_str());
        removeOnStopSignal("");
        return failWith(Failure::ofError(failed));
    }
    temporary_ = candidate;
    return true;
}

// An unnamed file gets a hidden temporary name (a link cannot replace an
// existing file), which the rename then moves over the output.
bool OutputFile::giveName() {
    if (temporary_.empty()) {
        const std::string descriptor = std::string(kOwnDescriptors) + "/" + std::to_string(fileno(stream_.get()));
        const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
        std::string name;
        const int error = takeUniqueName(
            [&](const std::string& candidate) {
                removeOnStopSignal((folder / candidate).string());
                if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, (folder / candidate).c_str(), AT_SYMLINK_FOLLOW) == 0)
                    return 0;
                const int failed = errno;
                removeOnStopSignal("");
                return failed;
            },
            name);
        if (error != 0) return failWith(Failure::ofError(error));
        temporary_ = folder / name;
    }
    return true;
}

bool OutputFile::commit() {
    if (!stream_) return failWith(Failure::ofError(EBADF));
    bool ok = std::fflush(stream_.get()) == 0 || failWith(Failure::ofError(errno));
    if (ok && keptMode_)
        ok = fchmod(fileno(stream_.get()), executable_ ? withExecute(*keptMode_) : *keptMode_) == 0 || failWith(Failure::ofError(errno));
    if (ok) ok = giveName();
    ok = (std::fclose(stream_.release()) == 0 || failWith(Failure::ofError(errno))) && ok;
    if (ok) ok = std::rename(temporary_.c_str(), target_.c_str()) == 0 || failWith(Failure::ofError(errno));
    if (!ok && !temporary_.empty()) unlink(temporary_.c_str());
    removeOnStopSignal("");
    temporary_.clear();
    return ok;
}

void OutputFile::discard() {
    stream_.reset();
    if (!temporary_.empty()) unlink(temporary_.c_str());
    if (!temporary_.empty()) removeOnStopSignal("");
    temporary_.clear();
}

}  // namespace qv::creator

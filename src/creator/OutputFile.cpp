#include "creator/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/CaseBlindPath.h"
#include "platform/StopSignals.h"

namespace fs = std::filesystem;

namespace qv::creator {
namespace {

constexpr int kNameAttempts = 100;
constexpr int kMaxLinkHops = 40;
constexpr mode_t kPermissionBits = 07777;

// A short hidden name, so that even an output name of 255 bytes leaves room.
std::string temporaryName(std::mt19937& random) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = ".qvz";
    for (int i = 0; i < 6; ++i) name += kDigits[random() % 16];
    return name;
}

// Execute permission wherever there is read permission.
mode_t withExecute(mode_t mode) { return mode | ((mode & 0444) >> 2); }

}  // namespace

bool OutputFile::create(std::string_view packageFile, bool executable) {
    discard();
    const auto named = resolveForCreate(packageFile);
    if (!named) return false;
    std::error_code ec;
    fs::path target = *named;
    // A symbolic link is followed to the file it names, existing or not.
    for (int hop = 0; fs::is_symlink(target, ec); ++hop) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec || hop == kMaxLinkHops) return false;
        target = (link.is_absolute() ? link : target.parent_path() / link).lexically_normal();
    }
    if (fs::is_directory(target, ec)) return false;
    keptMode_.reset();
    if (struct stat info {}; stat(target.c_str(), &info) == 0) keptMode_ = info.st_mode & kPermissionBits;

    std::mt19937 random(std::random_device{}());
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = folder / temporaryName(random);
        // Named for the signal handler first: a signal right after the file
        // was made still removes it.
        removeOnStopSignal(candidate.string());
        const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, executable ? 0777 : 0666);
        if (fd < 0) {
            removeOnStopSignal("");
            if (errno == EEXIST) continue;
            return false;
        }
        stream_ = fdopen(fd, "w+b");
        if (!stream_) {
            close(fd);
            unlink(candidate.c_str());
            removeOnStopSignal("");
            return false;
        }
        target_ = target;
        temporary_ = candidate;
        executable_ = executable;
        return true;
    }
    return false;
}

bool OutputFile::commit() {
    if (!stream_) return false;
    bool ok = std::fflush(stream_) == 0;
    if (ok && keptMode_) ok = fchmod(fileno(stream_), executable_ ? withExecute(*keptMode_) : *keptMode_) == 0;
    ok = (std::fclose(stream_) == 0) && ok;
    stream_ = nullptr;
    if (ok) ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) unlink(temporary_.c_str());
    removeOnStopSignal("");
    temporary_.clear();
    return ok;
}

void OutputFile::discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    if (!temporary_.empty()) removeOnStopSignal("");
    temporary_.clear();
}

}  // namespace qv::creator

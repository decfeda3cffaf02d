#include "creator/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/CaseBlindPath.h"

namespace qv::creator {
namespace {

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

bool OutputFile::create(std::string_view packageFile) {
    discard();
    const auto target = resolveForCreate(packageFile);
    if (!target) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(*target, ec)) return false;
    std::string pattern = (target->parent_path() / ("." + target->filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    stream_ = fdopen(fd, "w+b");
    if (!stream_) {
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    target_ = *target;
    temporary_ = pattern;
    return true;
}

bool OutputFile::commit(bool executable) {
    if (!stream_) return false;
    const mode_t mode = (executable ? 0777 : 0666) & ~currentUmask();
    bool ok = std::fflush(stream_) == 0 && fchmod(fileno(stream_), mode) == 0;
    ok = (std::fclose(stream_) == 0) && ok;
    stream_ = nullptr;
    if (ok) ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) unlink(temporary_.c_str());
    temporary_.clear();
    return ok;
}

void OutputFile::discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace qv::creator

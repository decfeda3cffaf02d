/*
 * Forwards each call to the wrapped player; SetNextMusic is skipped while keepUnchanged is on and
 * the same path has an unchanged stamp.
 */
#include "menu/gui/PreviewMusic.h"

#include <sys/stat.h>

namespace qv::menu {

PreviewMusic::Stamp PreviewMusic::stampOf(const std::string& file) {
    struct stat info {};
    // A file stat cannot read gets the default stamp, so two such requests match.
    if (stat(file.c_str(), &info) != 0) return {};
    return {info.st_dev, info.st_ino, info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

void PreviewMusic::SetNextMusic(const std::string& file, bool changeNow) {
    const Stamp stamp = stampOf(file);
    if (keep_ && file == file_ && stamp == stamp_) return;
    file_ = file;
    stamp_ = stamp;
    player_->SetNextMusic(file, changeNow);
}

}  // namespace qv::menu

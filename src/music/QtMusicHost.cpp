#include "music/QtMusicHost.h"

#include <QCoreApplication>
#include <ctime>

namespace qv::music {
namespace {
constexpr int kTickMs = 1000;
}

QtMusicHost::QtMusicHost() {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (player_) player_->MusicTimerTick();
    });
}

MusicHost QtMusicHost::host() {
    return {secondsSinceMidnight, [] { QCoreApplication::processEvents(); },
            [this](bool run) { run ? timer_.start() : timer_.stop(); }, nullptr};
}

double QtMusicHost::secondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

}  // namespace qv::music

#include "music/QtMusicHost.h"

#include <QCoreApplication>

#include "platform/LocalClock.h"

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
    return {[] { return localNow().secondsSinceMidnight; }, [] { QCoreApplication::processEvents(); },
            [this](bool run) { run ? timer_.start() : timer_.stop(); }, nullptr};
}

}  // namespace qv::music

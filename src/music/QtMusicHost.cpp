#include "music/QtMusicHost.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cmath>

#include "platform/LocalClock.h"

namespace qv::music {
namespace {
constexpr int kTickMs = 1000;
}  // namespace

QtMusicHost::QtMusicHost() {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (player_) player_->MusicTimerTick();
    });
}

// Blocks in the event loop until an event arrives; a one-shot timer at the
// deadline is such an event, so the wait never outlasts it.
void waitForEvents(double seconds) {
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(std::max(1, static_cast<int>(std::ceil(seconds * 1000.0))));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

MusicHost QtMusicHost::host() {
    MusicHost host{[] { return localNow().secondsSinceMidnight; }, [] { QCoreApplication::processEvents(); },
                   [this](bool run) { run ? timer_.start() : timer_.stop(); }, {}, nullptr};
    host.waitForEvents = waitForEvents;
    return host;
}

std::function<void()> QtMusicHost::waker() {
    return [this] { QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection); };
}

}  // namespace qv::music

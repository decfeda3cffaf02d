#pragma once
// The music player's surroundings in a Qt program: the clock, the window's
// event processing and a one-second QTimer that calls MusicTimerTick.
#include <QObject>
#include <QTimer>

#include <functional>

#include "music/Module1.h"

namespace qv::music {

class QtMusicHost : public QObject {
public:
    QtMusicHost();
    MusicHost host();
    // Ends a wait of the window's thread; called from any thread.
    std::function<void()> waker();
    // The player whose MusicTimerTick the timer calls.
    void tickTo(Module1* player) { player_ = player; }

private:
    QTimer timer_;
    Module1* player_ = nullptr;
};

}  // namespace qv::music

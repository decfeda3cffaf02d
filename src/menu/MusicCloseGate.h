#pragma once
// A close asked for in the middle of a cross-fade waits for it to end: it
// is remembered once (a second ask changes nothing) and the window is told
// when the music is idle; otherwise the close goes ahead at once.
#include <functional>

#include "music/MusicControl.h"

namespace qv::menu {

class MusicCloseGate {
public:
    // Whether the window may close now. If not, whenIdle is called once the
    // music is idle (from wherever the music calls it): it brings the
    // window's own thread to call reopen() and close again.
    bool mayClose(music::MusicControl* music, std::function<void()> whenIdle);
    void reopen() { pending_ = false; }
    bool pending() const { return pending_; }

private:
    bool pending_ = false;
};

}  // namespace qv::menu

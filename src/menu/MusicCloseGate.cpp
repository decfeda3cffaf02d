/*
 * Lets a close go ahead unless the music is busy. In that case it registers whenIdle only once,
 * until reopen() clears the pending flag.
 */
#include "menu/MusicCloseGate.h"

namespace qv::menu {

bool MusicCloseGate::mayClose(music::MusicControl* music, std::function<void()> whenIdle) {
    if (!music || !music->MusicBusy()) return true;
    if (!pending_) {
        pending_ = true;
        music->WhenIdle(std::move(whenIdle));
    }
    return false;
}

}  // namespace qv::menu

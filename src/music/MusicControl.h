#pragma once
// What the menu window asks of the music player.
#include <functional>
#include <string>

namespace qv::music {

class MusicControl {
public:
    virtual ~MusicControl() = default;
    // Starts the sound system; timerId identifies the player's one-second timer.
    virtual void InitMusic(int timerId) = 0;
    // False while a music operation is in progress: the window stays open.
    virtual bool CloseMusic() = 0;
    // Asks for file to be started at the next tick.
    virtual void SetNextMusic(const std::string& file, bool changeNow) = 0;
    virtual void SetCrossFade(bool on) = 0;
    // Whether a music operation (a cross-fade, a change of track) is in
    // progress, so that CloseMusic would refuse.
    virtual bool MusicBusy() const = 0;
    // Runs then once no music operation is in progress: at once when none
    // is, else when the one in progress ends. A later call replaces it.
    virtual void WhenIdle(std::function<void()> then) = 0;

    // A close asked for in the middle of a cross-fade waits for it to end:
    // whether the window may close now; if not, whenIdle runs once the music
    // is idle (asked for once, however often the close is asked meanwhile)
    // and brings the window's own thread to call ReopenClose() and close
    // again.
    bool MayClose(std::function<void()> whenIdle) {
        if (!MusicBusy()) return true;
        if (!closePending_) {
            closePending_ = true;
            WhenIdle(std::move(whenIdle));
        }
        return false;
    }
    void ReopenClose() { closePending_ = false; }

private:
    bool closePending_ = false;
};

}  // namespace qv::music

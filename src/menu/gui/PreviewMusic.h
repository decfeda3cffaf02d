#pragma once
// The music player as the preview uses it: while a page is shown again
// after a save, a request for the music already asked for is passed over
// when its file did not change, so the music goes on.
#include <string>
#include <sys/types.h>

#include "music/MusicControl.h"

namespace qv::menu {

class PreviewMusic : public music::MusicControl {
public:
    explicit PreviewMusic(music::MusicControl* player) : player_(player) {}

    void InitMusic(int timerId) override { player_->InitMusic(timerId); }
    bool CloseMusic() override { return player_->CloseMusic(); }
    void SetNextMusic(const std::string& file, bool changeNow) override;
    void SetCrossFade(bool on) override { player_->SetCrossFade(on); }
    bool MusicBusy() const override { return player_->MusicBusy(); }
    void WhenIdle(std::function<void()> then) override { player_->WhenIdle(std::move(then)); }

    // While on, an unchanged request is passed over.
    void keepUnchanged(bool on) { keep_ = on; }

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        long long modified = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::string& file);

    music::MusicControl* player_;
    bool keep_ = false;
    std::string file_;
    Stamp stamp_;
};

}  // namespace qv::menu

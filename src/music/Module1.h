#pragma once
// The music player module. For now it keeps the requests it is given and
// plays nothing: with no sound system started, closing never has to wait.
#include <string>

#include "music/MusicControl.h"

namespace qv::music {

class Module1 : public MusicControl {
public:
    void InitMusic(int timerId) override { timerId_ = timerId; }
    bool CloseMusic() override { return true; }
    void SetNextMusic(const std::string& file, bool changeNow) override {
        nextMusicFile_ = file;
        changeMusicNow_ = changeNow;
    }
    void SetCrossFade(bool on) override { crossFadeOn_ = on; }

private:
    int timerId_ = 0;
    std::string nextMusicFile_;
    bool changeMusicNow_ = false;
    bool crossFadeOn_ = false;
};

}  // namespace qv::music

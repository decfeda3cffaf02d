#pragma once
// The music player: one track at a time (two during a cross-fade), looped,
// switched when a page names new music, faded out before it stops. Every
// decision while music plays is taken by MusicTimerTick, once a second on
// the window's thread; waits let window events through, so ticks and
// clicks can arrive in the middle of a fade, and musicBusy keeps the
// operations apart.
#include <functional>
#include <string>

#include "music/MusicControl.h"
#include "music/SoundLayer.h"
#include "platform/StopToken.h"

namespace qv::music {

// What the player needs from the program around it.
struct MusicHost {
    std::function<double()> clock;           // seconds since midnight
    std::function<void()> processEvents;     // lets pending window events through
    std::function<void(bool run)> timer;     // starts or stops the one-second MusicTimerTick
    StopToken interrupted;                   // the program must stop now: waits end at once
    // Lets pending window events through, blocking until one comes or the
    // given seconds have passed, so a wait costs no processor time. Without
    // it a wait calls processEvents over and over.
    std::function<void(double seconds)> waitForEvents;
};

class Module1 : public MusicControl {
public:
    static constexpr int kVolume = 200;

    Module1(SoundLayer* layer, MusicHost host) : layer_(layer), host_(std::move(host)) {}

    void InitMusic(int timerId) override;
    bool CloseMusic() override;
    void SetNextMusic(const std::string& file, bool changeNow) override;
    void SetCrossFade(bool on) override { crossFadeOn = on; }
    bool MusicBusy() const override { return !starting_ && musicReady && musicBusy; }
    void WhenIdle(std::function<void()> then) override;
    void MusicTimerTick();

    enum class FileType { None, Stream, Module };
    static FileType musicFileType(const std::string& file);

    // Player state, module-wide in the player's design.
    int musicTimerId = 0;
    int musicVolume = 0;
    bool musicReady = false;
    bool musicBusy = false;
    bool musicPlaying = false;
    bool musicIsModule = false;
    int musicHandle = 0;
    int musicChannel = 0;
    int musicLength = 0;
    int musicLastTime = 0;
    std::string nextMusicFile;
    bool changeMusicNow = false;
    bool crossFadeOn = false;

private:
    void PlayMusic();
    void StopMusic(bool immediate);
    void CrossFadeTo(bool newIsModule);
    void WaitHundredths(int n);
    void waitUntilIdle();
    // Blocks until a window event comes or the seconds have passed.
    void waitForEvents(double seconds);
    bool interrupted() const;
    void processEvents();
    // Sets the volume of a track of either kind.
    void setTrackVolume(bool isModule, int handle, int channel, int volume);
    struct Track {
        int handle = 0;
        int channel = 0;
    };
    // Opens and starts a track at volume; processes events after the open.
    Track startTrack(bool isModule, const std::string& file, int volume);

    static constexpr double kIdleWaitSeconds = 0.05;

    SoundLayer* layer_;
    MusicHost host_;
    bool starting_ = false;         // in InitMusic's pause
    std::function<void()> whenIdle_;  // runs when the operation in progress ends
    void endBusy();
    bool startCancelled_ = false;   // closed during that pause
};

}  // namespace qv::music

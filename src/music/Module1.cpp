/*
 * Plays music through the sound layer one track at a time; the file's extension decides whether it
 * is played as a stream or a module. SetNextMusic only records the file. MusicTimerTick then
 * starts it, switches early before a track ends, and restarts or replaces a finished one.
 * PlayMusic, StopMusic and CrossFadeTo change the volume in timed steps, and every wait lets
 * window events through. musicBusy therefore marks an operation under way: waitUntilIdle holds
 * later operations back, and endBusy runs the callback left by WhenIdle. Nothing plays until
 * InitMusic has succeeded.
 */
#include "music/Module1.h"

#include <cmath>
#include <cstdlib>

#include "platform/AsciiText.h"
#include "platform/RoundHalfEven.h"

namespace qv::music {
namespace {

constexpr int kFadeStep = 15;           // fade-out: volume steps every 5 hundredths
constexpr int kCrossFadeDivisor = 32;   // cross-fade: volume step = volume / 32
constexpr double kCrossFadeShare = 6.0 / 10.0;
constexpr int kOneMinuteMs = 60000;
constexpr double kEarlySwitchFrom = 12, kEarlySwitchTo = 18;  // seconds before the end
constexpr int kShortModuleOrders = 10;

bool endsWith(const std::string& upper, const char* tail) {
    const std::string t(tail);
    return upper.size() >= t.size() && upper.compare(upper.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

// Matching is done on the upper-cased name, so "song.Mp3" is a stream; any other extension plays
// nothing.
Module1::FileType Module1::musicFileType(const std::string& file) {
    const std::string upper = toUpperAscii(file);
    for (const char* tail : {".MP3", ".WAV", ".OGG"})
        if (endsWith(upper, tail)) return FileType::Stream;
    for (const char* tail : {".MOD", ".S3M", ".IT", ".XM"})
        if (endsWith(upper, tail)) return FileType::Module;
    return FileType::None;
}

void Module1::processEvents() {
    if (host_.processEvents) host_.processEvents();
}

bool Module1::interrupted() const { return startCancelled_ || host_.interrupted.requested(); }

// Without a clock this returns at once. The absolute difference means a clock that goes back, as
// at midnight, gives a large value and ends the wait.
void Module1::WaitHundredths(int n) {
    if (!host_.clock) return;
    const double start = std::nearbyint(host_.clock() * 100.0);
    for (;;) {
        const double passed = std::fabs(host_.clock() * 100.0 - start);
        if (passed >= n || interrupted()) return;
        // Only the remaining time is waited. Example: with n=100 and 30 passed, the wait is at
        // most 0.7 seconds.
        waitForEvents((n - passed) / 100.0);
    }
}

// Another of the player's operations is under way further up this thread's
// stack: window events are let through, without spinning, until it is done.
void Module1::waitUntilIdle() {
    while (musicBusy && !interrupted()) waitForEvents(kIdleWaitSeconds);
}

void Module1::waitForEvents(double seconds) {
    if (host_.waitForEvents)
        host_.waitForEvents(seconds);
    else
        processEvents();
}

// The volume is reset on every call, even when the player is already ready. A null layer leaves
// musicReady false, so every other operation does nothing.
void Module1::InitMusic(int timerId) {
    musicVolume = kVolume;
    if (musicReady || starting_) return;
    musicTimerId = timerId;
    if (!layer_) return;
    // The window is up and taking clicks while the output is still looked
    // for and while it settles before the first track: a close then ends
    // the wait and the player stays off.
    starting_ = true;
    while (layer_->opening() && !interrupted()) waitForEvents(kIdleWaitSeconds);
    const bool opened = !interrupted() && layer_->init();  // false: no sound output, the player stays off
    // After opening, one second passes before the player counts as ready, and a close during that
    // second still cancels the start.
    if (opened) WaitHundredths(100);
    starting_ = false;
    // The flag is cleared so that a later InitMusic can start the player again.
    if (startCancelled_ || !opened) {
        startCancelled_ = false;
        return;
    }
    musicReady = true;
    if (host_.timer) host_.timer(true);
}

// The callback is moved out and cleared before it runs, so a WhenIdle called from inside it is not
// wiped.
void Module1::endBusy() {
    musicBusy = false;
    if (whenIdle_) {
        const std::function<void()> then = std::move(whenIdle_);
        whenIdle_ = nullptr;
        then();
    }
}

// Only one callback is kept, and a second one replaces the first. When nothing is busy, the
// callback runs at once.
void Module1::WhenIdle(std::function<void()> then) {
    if (MusicBusy()) whenIdle_ = std::move(then);
    else if (then) then();
}

// Returning false while an operation runs tells the caller to keep the window open. A playing
// track is faded out and given a second before the layer closes.
bool Module1::CloseMusic() {
    if (starting_) {
        startCancelled_ = true;
        layer_->close();
        return true;
    }
    if (!musicReady) return true;
    if (musicBusy) return false;
    if (host_.timer) host_.timer(false);
    if (musicPlaying) {
        StopMusic(false);
        WaitHundredths(100);
    }
    layer_->close();
    musicReady = false;
    return true;
}

void Module1::SetNextMusic(const std::string& file, bool changeNow) {
    nextMusicFile = file;
    changeMusicNow = changeNow;
}

void Module1::setTrackVolume(bool isModule, int handle, int channel, int volume) {
    if (isModule) layer_->songSetMasterVolume(handle, volume);
    else layer_->setVolume(channel, volume);
}

// A handle of 0 means the open failed; the track is returned with nothing started.
Module1::Track Module1::startTrack(bool isModule, const std::string& file, int volume) {
    Track track;
    if (isModule) {
        track.handle = layer_->songLoad(file);
        processEvents();
        if (track.handle == 0) return track;
        layer_->songSetLooping(track.handle, false);
        layer_->songSetMasterVolume(track.handle, volume);
        layer_->songPlay(track.handle);
        layer_->songSetMasterVolume(track.handle, volume);
        layer_->songSetLooping(track.handle, false);
    } else {
        track.handle = layer_->streamOpen(file);
        processEvents();
        if (track.handle == 0) return track;
        track.channel = layer_->streamPlayPaused(track.handle);
        layer_->setVolume(track.channel, volume);
        layer_->setPaused(track.channel, false);
    }
    return track;
}

void Module1::PlayMusic() {
    if (!musicReady) return;
    const FileType type = musicFileType(nextMusicFile);
    if (type == FileType::None) return;
    waitUntilIdle();
    const bool isModule = type == FileType::Module;
    // Without a cross-fade, the recursive call finds musicPlaying false and takes the fresh-start
    // path below.
    if (musicPlaying) {
        if (crossFadeOn) {
            CrossFadeTo(isModule);
        } else {
            StopMusic(false);
            PlayMusic();
        }
        endBusy();
        return;
    }
    musicBusy = true;
    musicIsModule = isModule;
    const Track track = startTrack(isModule, nextMusicFile, musicVolume);
    if (track.handle != 0) {
        musicHandle = track.handle;
        musicChannel = track.channel;
        // Modules are measured in orders and streams in milliseconds; MusicTimerTick compares
        // against this in the same unit.
        musicLength = isModule ? layer_->songOrderCount(track.handle) : layer_->streamLengthMs(track.handle);
        // -1 cannot equal a stream time, so the first tick is not taken as a stall.
        musicLastTime = -1;
        musicPlaying = true;
    }
    endBusy();
}

void Module1::StopMusic(bool immediate) {
    if (!musicReady || !musicPlaying) {
        musicPlaying = false;
        return;
    }
    waitUntilIdle();
    musicBusy = true;
    if (!immediate) {
        // Example: at volume 200 the steps are 200, 185, down to 5, which is 14 steps of 5
        // hundredths; the extra zero step brings the whole fade to 0.8 seconds.
        for (int v = musicVolume; v >= 0; v -= kFadeStep) {
            WaitHundredths(5);
            setTrackVolume(musicIsModule, musicHandle, musicChannel, v);
        }
        WaitHundredths(5);
        setTrackVolume(musicIsModule, musicHandle, musicChannel, 0);
        WaitHundredths(5);
    }
    if (musicIsModule) {
        layer_->songFree(musicHandle);
    } else {
        layer_->streamStop(musicHandle);
        layer_->streamClose(musicHandle);
        layer_->stopChannel(musicChannel);
    }
    endBusy();
    musicPlaying = false;
}

// The new track starts silent, and half a second later the volumes move in 10-hundredth steps.
// Example, at v=200: step=6, s0=80 and startLevel=78. The new track rises alone to 78. Then the
// old track falls from 200 to 86 while the new one rises to 192. Last, the old track falls alone
// to 2 before it is stopped. Below v=32 the step is 0 and the tracks swap without ramps.
void Module1::CrossFadeTo(bool newIsModule) {
    if (!musicPlaying) return;
    musicBusy = true;
    const Track fresh = startTrack(newIsModule, nextMusicFile, 0);
    if (fresh.handle == 0) {
        endBusy();  // the old track plays on
        return;
    }
    WaitHundredths(50);

    const int v = musicVolume;
    const int step = v / kCrossFadeDivisor;
    const int s0 = static_cast<int>(roundHalfEven((1.0 - kCrossFadeShare) * v));
    const int startLevel = step > 0 ? (s0 / step) * step : s0;
    const auto setOld = [&](int volume) { setTrackVolume(musicIsModule, musicHandle, musicChannel, volume); };
    const auto setNew = [&](int volume) { setTrackVolume(newIsModule, fresh.handle, fresh.channel, volume); };
    if (step > 0) {
        for (int i = 0; i <= startLevel; i += step) {
            WaitHundredths(10);
            setNew(i);
        }
        int j = 0;
        for (; j <= v - startLevel - step; j += step) {
            WaitHundredths(10);
            setOld(v - j);
            setNew(startLevel + j);
        }
        for (; j <= v; j += step) {
            WaitHundredths(10);
            setOld(v - j);
        }
    }
    WaitHundredths(30);

    // StopMusic waits until idle, so busy must end first or it would wait here until interrupted.
    // It still stops the old track, because the handle fields are switched only afterwards.
    endBusy();
    StopMusic(true);
    musicChannel = newIsModule ? 0 : fresh.channel;
    musicPlaying = true;
    musicBusy = true;
    musicHandle = fresh.handle;
    musicIsModule = newIsModule;
    if (newIsModule) {
        musicLength = layer_->songOrderCount(fresh.handle);
    } else {
        musicLength = layer_->streamLengthMs(fresh.handle);
        musicLastTime = -1;
    }
    musicPlaying = true;
    endBusy();
}

void Module1::MusicTimerTick() {
    // A tick that arrives in the middle of a fade is dropped.
    if (musicBusy) return;
    if (changeMusicNow) {
        changeMusicNow = false;
        if (!nextMusicFile.empty()) PlayMusic();
        return;
    }
    if (!musicPlaying) return;
    if (!musicIsModule) {
        const int t = layer_->streamTimeMs(musicHandle);
        // Streams longer than a minute switch when 12 to 18 seconds remain; with one tick a
        // second, a tick falls inside that window. Example: length 200000 and t=185000 leave 15
        // seconds.
        if (!nextMusicFile.empty() && musicLength > kOneMinuteMs) {
            const double remaining = (musicLength - t) / 1000.0;
            if (remaining > kEarlySwitchFrom && remaining <= kEarlySwitchTo) {
                PlayMusic();
                return;
            }
        }
        // A time that reached the length, or did not move since the last tick, counts as the end.
        // nextMusicFile is not cleared, so an unchanged file restarts the same track.
        if (t == musicLength || t == musicLastTime) {
            StopMusic(true);
            if (!nextMusicFile.empty()) PlayMusic();
            return;
        }
        musicLastTime = t;
        return;
    }
    if (layer_->songFinished(musicHandle)) {
        StopMusic(true);
        if (!nextMusicFile.empty()) PlayMusic();
        return;
    }
    const int order = layer_->songOrder(musicHandle);
    // Modules of more than 10 orders switch when two orders remain. Example: with 24 orders, this
    // happens at order 22.
    if (!nextMusicFile.empty() && musicLength > kShortModuleOrders && musicLength - order == 2) PlayMusic();
}

}  // namespace qv::music

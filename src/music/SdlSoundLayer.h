#pragma once
// The sound layer on SDL2: one output device whose callback mixes the
// playing channels, and one decoder thread that keeps every channel's ring
// filled ahead of it, so the callback never waits for a file and the window
// never waits for decoding. Streams come from libsndfile, modules from
// libopenmpt. Calls come from the window's thread.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "music/MixChannel.h"
#include "music/SoundLayer.h"
#include "platform/StopToken.h"

namespace qv::music {

class SdlSoundLayer : public SoundLayer {
public:
    static constexpr int kRequestedRate = 44001;
    ~SdlSoundLayer() override { close(); }

    // Finding and opening the output takes a while (the sound libraries are
    // loaded, sound servers tried in turn): this starts it on a thread of its
    // own, which calls opened when it is done (to wake the window's thread).
    // init waits for it, and stops waiting once interrupted says so.
    void openInBackground(StopToken interrupted, std::function<void()> opened = {});
    bool init() override;
    bool opening() const override;
    void close() override;

    int streamOpen(const std::string& file) override;
    int streamPlayPaused(int stream) override;
    void setVolume(int channel, int volume) override;
    void setPaused(int channel, bool paused) override;
    int streamLengthMs(int stream) override;
    int streamTimeMs(int stream) override;
    void streamStop(int stream) override;
    void streamClose(int stream) override;
    void stopChannel(int channel) override;

    int songLoad(const std::string& file) override;
    int songOrderCount(int song) override;
    int songOrder(int song) override;
    bool songFinished(int song) override;
    void songSetLooping(int song, bool looping) override;
    void songSetMasterVolume(int song, int volume) override;
    void songPlay(int song) override;
    void songFree(int song) override;

    int outputRate() const { return rate_; }

private:
    // An opened output device, as the opener hands it over.
    struct Output {
        SDL_AudioDeviceID device = 0;
        int rate = 0;
        int samples = 0;
    };
    // What the opener thread and the window thread share: the opener writes
    // its result here only, under the lock; a layer that closes before the
    // opener is done abandons it, and the opener then closes its device
    // itself.
    struct Opener {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        Output output;
    };
    static Output openOutput(void* userdata);
    static void closeOutput(const Output& output);
    bool take(const Output& output);
    static void callback(void* self, Uint8* stream, int length);
    void decodeLoop();
    int add(std::unique_ptr<AudioSource> source);
    std::shared_ptr<MixChannel> find(int handle) const;
    void startMixing(const std::shared_ptr<MixChannel>& channel);
    void stopMixing(const std::shared_ptr<MixChannel>& channel);
    void forget(int handle);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::vector<float> mixScratch_;  // audio callback only

    // Open tracks by handle (a started stream's channel has its number).
    mutable std::mutex tracksMutex_;
    std::map<int, std::shared_ptr<MixChannel>> tracks_;
    int nextHandle_ = 1;

    // What the callback mixes; changed only with the device locked.
    std::vector<std::shared_ptr<MixChannel>> mixing_;

    std::shared_ptr<Opener> opener_;
    std::thread openerThread_;
    StopToken interrupted_;
    std::thread decoder_;
    std::atomic<bool> quit_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
};

}  // namespace qv::music

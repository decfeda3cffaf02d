/*
 * Plays streams and modules through one SDL output device, fed by a decoder thread that fills each
 * track's channel ahead of the audio callback. The device is found either by a background opener
 * thread, whose result init collects, or by init itself; init then starts the decoder and unpauses
 * the device. Tracks live in a handle map under tracksMutex_, which the decoder snapshots; the
 * callback reads only mixing_, changed with the device locked. close stops the callback first,
 * then the decoder, then drops the tracks.
 */
#include "music/SdlSoundLayer.h"

#include <system_error>

#include <algorithm>
#include <cstring>

#include "music/ModuleRenderer.h"
#include "music/SampleSafety.h"
#include "music/SoundLibraries.h"
#include "music/StreamDecoder.h"

namespace qv::music {
namespace {

constexpr Uint16 kCallbackFrames = 1024;
constexpr double kAheadSeconds = 0.5;     // decoded ahead of what is heard
constexpr size_t kDecodeChunkFrames = 2048;
constexpr auto kDecoderNap = std::chrono::milliseconds(20);
constexpr float kStreamFullVolume = 255.0f;
constexpr float kSongFullVolume = 256.0f;
constexpr auto kOpenerPoll = std::chrono::milliseconds(5);

// Once a device is open the libraries are there.
const SoundLibraries& sdl() { return *soundLibraries(); }

}  // namespace

void SdlSoundLayer::openInBackground(StopToken interrupted, std::function<void()> opened) {
    // A second call while a device is open or the opener is still running does nothing.
    if (device_ != 0 || openerThread_.joinable()) return;
    interrupted_ = std::move(interrupted);
    opener_ = std::make_shared<Opener>();
    try {
        // The thread holds its own reference to the Opener, so the shared state outlives a layer
        // that abandons it.
        openerThread_ = std::thread([opener = opener_, userdata = this, opened = std::move(opened)] {
        const Output output = openOutput(userdata);
        {
            std::lock_guard lock(opener->mutex);
            if (opener->abandoned) {
                closeOutput(output);  // the layer is gone: its callback never runs
                return;
            }
            opener->output = output;
            opener->finished = true;
            opener->done.notify_all();
        }
        if (opened) opened();
        });
    } catch (const std::system_error&) {
        // No thread to be had: init looks for the output itself.
        opener_.reset();
    }
}

bool SdlSoundLayer::opening() const {
    if (!opener_) return false;
    std::lock_guard lock(opener_->mutex);
    return !opener_->finished;
}

bool SdlSoundLayer::init() {
    if (openerThread_.joinable()) {
        // Sound servers can keep the search busy for long: a stop request
        // does not wait for it.
        std::unique_lock lock(opener_->mutex);
        // Polls every 5 ms so that a stop request ends the wait; the opener thread then stays
        // joinable and close deals with it later.
        while (!opener_->done.wait_for(lock, kOpenerPoll, [this] { return opener_->finished; }))
            if (interrupted_.requested()) return false;
        const Output output = opener_->output;
        lock.unlock();
        openerThread_.join();
        opener_.reset();
        if (!take(output)) return false;
    } else if (device_ == 0 && !take(openOutput(this))) {
        return false;
    }
    if (decoder_.joinable()) return true;
    quit_ = false;
    try {
        decoder_ = std::thread(&SdlSoundLayer::decodeLoop, this);
    } catch (const std::system_error&) {
        return false;  // no decoder, no sound: the menu goes on silently
    }
    // The device is unpaused only once the decoder runs, so the callback never mixes before
    // decoding can start.
    sdl().SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlSoundLayer::Output SdlSoundLayer::openOutput(void* userdata) {
    // The program's own handlers answer SIGINT and SIGTERM: SDL would put
    // its own in their place (and then swallow the signal) when it starts
    // before them.
    const SoundLibraries* libraries = soundLibraries();
    if (!libraries) return {};
    const SoundLibraries& lib = *libraries;
    lib.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (lib.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
    SDL_AudioSpec want{};
    want.freq = kRequestedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kCallbackFrames;
    want.callback = &SdlSoundLayer::callback;
    want.userdata = userdata;
    SDL_AudioSpec have{};
    // SDL_AUDIO_ALLOW_FREQUENCY_CHANGE lets the device run at a rate other than kRequestedRate;
    // have.freq is the rate every track is then opened at.
    const SDL_AudioDeviceID device = lib.SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        lib.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return {};
    }
    return {device, have.freq, have.samples};
}

void SdlSoundLayer::closeOutput(const Output& output) {
    if (output.device == 0) return;
    sdl().SDL_CloseAudioDevice(output.device);
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The device is still paused: the callback starts only once init unpauses it.
bool SdlSoundLayer::take(const Output& output) {
    if (output.device == 0) return false;
    device_ = output.device;
    rate_ = output.rate;
    // Four device buffers of stereo frames: a buffer of 1024 samples gives 8192 floats, so the
    // callback mixes in pieces of up to 4096 frames.
    mixScratch_.assign(static_cast<size_t>(output.samples) * 2 * 4, 0.0f);
    return true;
}

void SdlSoundLayer::close() {
    if (openerThread_.joinable()) {
        std::unique_lock lock(opener_->mutex);
        if (opener_->finished) {
            // A finished opener's device is taken over so that the code below closes it and shuts
            // the subsystem down.
            take(opener_->output);  // closed below like any opened device
            lock.unlock();
            openerThread_.join();
        } else {
            // Still searching: no waiting for it here.
            opener_->abandoned = true;
            lock.unlock();
            openerThread_.detach();
        }
        opener_.reset();
    }
    if (device_ == 0) return;
    // With the device closed first, the callback no longer reads mixing_, so it can be cleared
    // below without the device lock.
    sdl().SDL_CloseAudioDevice(device_);  // the callback has returned for good
    device_ = 0;
    {
        std::lock_guard lock(wakeMutex_);
        // quit_ is set under wakeMutex_ so the decoder cannot miss the notification between its
        // check and its wait.
        quit_ = true;
    }
    wake_.notify_all();
    if (decoder_.joinable()) decoder_.join();
    mixing_.clear();
    std::lock_guard lock(tracksMutex_);
    tracks_.clear();
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundLayer::callback(void* self, Uint8* stream, int length) {
    auto* layer = static_cast<SdlSoundLayer*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    size_t frames = static_cast<size_t>(length) / (2 * sizeof(float));
    // The buffer starts silent, so with nothing in mixing_ the device plays silence.
    std::memset(stream, 0, static_cast<size_t>(length));
    // Requires take to have sized mixScratch_; a callback longer than one piece is mixed piece by
    // piece, advancing out by two floats a frame.
    const size_t piece = layer->mixScratch_.size() / 2;
    while (frames > 0) {
        const size_t n = std::min(frames, piece);
        for (const auto& channel : layer->mixing_) channel->mixInto(out, layer->mixScratch_.data(), n);
        out += n * 2;
        frames -= n;
    }
    sanitizeSamples(reinterpret_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float));
}


void SdlSoundLayer::decodeLoop() {
    std::vector<float> scratch(kDecodeChunkFrames * 2);
    std::vector<std::shared_ptr<MixChannel>> snapshot;
    for (;;) {
        {
            std::lock_guard lock(tracksMutex_);
            snapshot.clear();
            // Only shared pointers are copied under the lock; decoding happens outside it, so add,
            // find and forget never wait for a file to be read.
            for (const auto& [handle, channel] : tracks_) snapshot.push_back(channel);
        }
        for (const auto& channel : snapshot) channel->decode(scratch.data(), kDecodeChunkFrames);
        snapshot.clear();  // a closed track is freed here, not in the callback
        std::unique_lock lock(wakeMutex_);
        if (quit_) return;
        // Sleeps up to 20 ms between passes; add's notification or a quit cuts the nap short.
        wake_.wait_for(lock, kDecoderNap, [this] { return quit_.load(); });
        if (quit_) return;
    }
}

int SdlSoundLayer::add(std::unique_ptr<AudioSource> source) {
    if (!source) return 0;
    // Half a second of output plus one decode chunk: at 48000 Hz that is 24000 + 2048 = 26048
    // frames.
    const size_t ahead = static_cast<size_t>(rate_ * kAheadSeconds) + kDecodeChunkFrames;
    auto channel = std::make_shared<MixChannel>(std::move(source), ahead);
    int handle = 0;
    {
        std::lock_guard lock(tracksMutex_);
        // Handles count up from 1 and are never handed out twice, so 0 stays free to mean failure.
        handle = nextHandle_++;
        tracks_[handle] = channel;
    }
    wake_.notify_all();  // decode ahead right away, before it is started
    return handle;
}

std::shared_ptr<MixChannel> SdlSoundLayer::find(int handle) const {
    std::lock_guard lock(tracksMutex_);
    const auto it = tracks_.find(handle);
    return it == tracks_.end() ? nullptr : it->second;
}

void SdlSoundLayer::startMixing(const std::shared_ptr<MixChannel>& channel) {
    sdl().SDL_LockAudioDevice(device_);
    if (std::find(mixing_.begin(), mixing_.end(), channel) == mixing_.end()) mixing_.push_back(channel);
    sdl().SDL_UnlockAudioDevice(device_);
}

void SdlSoundLayer::stopMixing(const std::shared_ptr<MixChannel>& channel) {
    sdl().SDL_LockAudioDevice(device_);
    mixing_.erase(std::remove(mixing_.begin(), mixing_.end(), channel), mixing_.end());
    sdl().SDL_UnlockAudioDevice(device_);
}

void SdlSoundLayer::forget(int handle) {
    std::shared_ptr<MixChannel> channel = find(handle);
    if (!channel) return;
    stopMixing(channel);
    // The channel leaves mixing_ before the map so the callback stops using it; the last reference
    // may then be the decoder's snapshot.
    std::lock_guard lock(tracksMutex_);
    tracks_.erase(handle);
}

int SdlSoundLayer::streamOpen(const std::string& file) {
    if (device_ == 0) return 0;
    return add(StreamDecoder::open(file, rate_));
}

int SdlSoundLayer::streamPlayPaused(int stream) {
    const auto channel = find(stream);
    if (!channel) return 0;
    channel->paused = true;
    startMixing(channel);
    // The returned channel is the same handle, so setVolume and setPaused on it find this track.
    return stream;  // a stream plays on the channel of its own number
}

void SdlSoundLayer::setVolume(int channel, int volume) {
    // Volume 255 is full gain 1.0 and 128 about 0.5; values outside 0 to 255 are clamped first.
    if (const auto c = find(channel)) c->gain = static_cast<float>(std::clamp(volume, 0, 255)) / kStreamFullVolume;
}

void SdlSoundLayer::setPaused(int channel, bool paused) {
    if (const auto c = find(channel)) c->paused = paused;
}

int SdlSoundLayer::streamLengthMs(int stream) {
    const auto c = find(stream);
    return c ? c->length() : 0;
}

int SdlSoundLayer::streamTimeMs(int stream) {
    const auto c = find(stream);
    if (!c || rate_ == 0) return 0;
    // A finished stream reports its full length, whatever the count of frames heard.
    if (c->finished()) return c->length();
    // Frames heard turned into milliseconds and capped at the length: 66150 frames at 44100 Hz
    // give 1500.
    const uint64_t ms = c->framesHeard() * 1000 / static_cast<uint64_t>(rate_);
    return static_cast<int>(std::min<uint64_t>(ms, static_cast<uint64_t>(c->length())));
}

void SdlSoundLayer::streamStop(int stream) { stopChannel(stream); }

void SdlSoundLayer::streamClose(int stream) { forget(stream); }

void SdlSoundLayer::stopChannel(int channel) {
    if (const auto c = find(channel)) stopMixing(c);
}

int SdlSoundLayer::songLoad(const std::string& file) {
    if (device_ == 0) return 0;
    return add(ModuleRenderer::load(file, rate_));
}

int SdlSoundLayer::songOrderCount(int song) {
    const auto c = find(song);
    return c ? c->length() : 0;
}

int SdlSoundLayer::songOrder(int song) {
    const auto c = find(song);
    return c ? c->orderHeard() : 0;
}

bool SdlSoundLayer::songFinished(int song) {
    const auto c = find(song);
    // An unknown or freed handle counts as finished.
    return !c || c->finished();
}

void SdlSoundLayer::songSetLooping(int song, bool looping) {
    if (const auto c = find(song)) c->setLooping(looping);
}

void SdlSoundLayer::songSetMasterVolume(int song, int volume) {
    // Songs use 256 as full volume, so 128 gives a gain of exactly 0.5.
    if (const auto c = find(song)) c->gain = static_cast<float>(std::clamp(volume, 0, 256)) / kSongFullVolume;
}

void SdlSoundLayer::songPlay(int song) {
    const auto c = find(song);
    if (!c) return;
    c->paused = false;
    startMixing(c);
}

void SdlSoundLayer::songFree(int song) { forget(song); }

}  // namespace qv::music

#pragma once
// One playing track as the mixer sees it: frames decoded ahead into a ring,
// a volume, a pause flag and the count of frames heard, which is the
// track's position. Modules also keep which order each stretch of frames
// belongs to, so the order reported is the one being heard.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "music/AudioSource.h"
#include "music/FrameRing.h"

namespace qv::music {

class MixChannel {
public:
    MixChannel(std::unique_ptr<AudioSource> source, size_t ringFrames)
        : source_(std::move(source)), ring_(ringFrames), length_(source_->length()) {}

    // Decoder thread: tops the ring up, in pieces of chunkFrames; scratch
    // holds at least that many frames.
    void decode(float* scratch, size_t chunkFrames);

    // Audio callback: adds up to frames frames into out at the volume.
    void mixInto(float* out, float* scratch, size_t frames);

    std::atomic<float> gain{0.0f};
    std::atomic<bool> paused{true};

    int length() const { return length_; }
    uint64_t framesHeard() const { return heard_.load(); }
    // The source has ended and everything it gave has been heard.
    bool finished() const { return ended_.load() && ring_.available() == 0; }
    int orderHeard();
    void setLooping(bool looping) { source_->setLooping(looping); }

private:
    std::unique_ptr<AudioSource> source_;
    FrameRing ring_;
    const int length_;
    std::atomic<bool> ended_{false};
    std::atomic<uint64_t> heard_{0};
    uint64_t decoded_ = 0;  // decoder thread only
    std::mutex ordersMutex_;
    std::deque<std::pair<uint64_t, int>> orders_;  // (first frame, order)
};

}  // namespace qv::music

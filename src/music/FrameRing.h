#pragma once
// A ring of stereo float frames between one writer (the decoder thread) and
// one reader (the audio callback), without locks: neither side ever waits.
#include <atomic>
#include <cstddef>
#include <vector>

namespace qv::music {

class FrameRing {
public:
    explicit FrameRing(size_t frames) : samples_((frames + 1) * 2) {}

    size_t capacity() const { return samples_.size() / 2 - 1; }
    size_t available() const;
    size_t space() const { return capacity() - available(); }
    // Copies up to frames frames in or out; returns how many.
    size_t write(const float* stereo, size_t frames);
    size_t read(float* stereo, size_t frames);

private:
    size_t framesTotal() const { return samples_.size() / 2; }

    std::vector<float> samples_;
    std::atomic<size_t> readFrame_{0};
    std::atomic<size_t> writeFrame_{0};
};

}  // namespace qv::music

/*
 * Moves stereo frames through a lock-free ring with one writer and one reader. Each side copies
 * its samples, then stores its new index with release ordering, so the other side's acquire load
 * also sees those samples. A copy that reaches the end of the buffer continues at slot zero.
 */
#include "music/FrameRing.h"

#include <algorithm>
#include <cstring>

namespace qv::music {

size_t FrameRing::available() const {
    const size_t w = writeFrame_.load(std::memory_order_acquire);
    const size_t r = readFrame_.load(std::memory_order_acquire);
    // Example: with 8 slots, w=2 and r=6, the filled frames wrap, giving 8-6+2=4. Equal indices
    // mean empty, so one slot always stays unused.
    return w >= r ? w - r : framesTotal() - r + w;
}

size_t FrameRing::write(const float* stereo, size_t frames) {
    const size_t w = writeFrame_.load(std::memory_order_relaxed);
    const size_t n = std::min(frames, space());
    const size_t first = std::min(n, framesTotal() - w);
    std::memcpy(&samples_[w * 2], stereo, first * 2 * sizeof(float));
    if (n > first) std::memcpy(&samples_[0], stereo + first * 2, (n - first) * 2 * sizeof(float));
    writeFrame_.store((w + n) % framesTotal(), std::memory_order_release);
    return n;
}

size_t FrameRing::read(float* stereo, size_t frames) {
    const size_t r = readFrame_.load(std::memory_order_relaxed);
    const size_t n = std::min(frames, available());
    const size_t first = std::min(n, framesTotal() - r);
    std::memcpy(stereo, &samples_[r * 2], first * 2 * sizeof(float));
    if (n > first) std::memcpy(stereo + first * 2, &samples_[0], (n - first) * 2 * sizeof(float));
    readFrame_.store((r + n) % framesTotal(), std::memory_order_release);
    return n;
}

}  // namespace qv::music

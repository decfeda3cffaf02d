#pragma once
// Something that renders stereo float frames at the output's rate: a
// decoded stream or a rendered module. Used by the decoder thread only,
// except where a method says otherwise.
#include <cstddef>
#include <cstdint>

namespace qv::music {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Renders up to frames frames; 0 once the source has ended.
    virtual size_t render(float* stereo, size_t frames) = 0;
    // Streams: the exact length in milliseconds. Modules: the order count.
    virtual int length() const = 0;
    // Modules: the order that the next rendered frame belongs to.
    virtual int currentOrder() { return 0; }
    // Modules: looping on or off (any thread).
    virtual void setLooping(bool) {}
};

}  // namespace qv::music

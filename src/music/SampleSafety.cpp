/*
 * Non-finite samples become 0 and the rest are clamped, so 1.5 becomes 1.0.
 */
#include "music/SampleSafety.h"

#include <algorithm>
#include <cmath>

namespace qv::music {

void sanitizeSamples(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        samples[i] = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
}

}  // namespace qv::music

#pragma once
// A damaged file must not reach the speakers: NaN and infinities become
// silence and every sample stays within full scale. Decoded streams pass
// through it before the rate converter (whose filter would spread a NaN
// over its neighbours), and the mix passes through it last.
#include <cstddef>

namespace qv::music {

void sanitizeSamples(float* samples, size_t count);

}  // namespace qv::music

#include "platform/RoundHalfEven.h"

#include <cmath>

namespace qv {

// The default rounding mode rounds to the nearest, halves to even.
int64_t roundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

}  // namespace qv

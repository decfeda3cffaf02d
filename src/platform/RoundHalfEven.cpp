#include "platform/RoundHalfEven.h"

#include <cmath>

namespace qv {
int64_t roundHalfEven(double value) {
    const double floorValue = std::floor(value);
    const double diff = value - floorValue;
    if (diff < 0.5) return static_cast<int64_t>(floorValue);
    if (diff > 0.5) return static_cast<int64_t>(floorValue) + 1;
    const auto f = static_cast<int64_t>(floorValue);
    return (f % 2 == 0) ? f : f + 1;
}
}  // namespace qv

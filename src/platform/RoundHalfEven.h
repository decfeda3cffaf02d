#pragma once
// Conversion of a fractional value to a whole number: nearest, with halfway
// values going to the even neighbour.
#include <cstdint>

namespace qv {
int64_t roundHalfEven(double value);
}

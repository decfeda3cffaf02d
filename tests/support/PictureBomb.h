#pragma once
// A picture bomb of 118 bytes: a 32-bit BMP header declaring width x height
// (a negative height: stored top down) and no pixel data.
#include <cstdint>
#include <vector>

namespace qv::test {

inline std::vector<uint8_t> bmpWithoutPixels(int32_t width, int32_t height) {
    std::vector<uint8_t> bytes(118, 0);
    const auto put32 = [&](size_t at, uint32_t value) {
        for (size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, 118), put32(10, 54), put32(14, 40), put32(18, static_cast<uint32_t>(width)),
        put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1, bytes[28] = 32;  // one plane, 32 bits
    return bytes;
}

}  // namespace qv::test

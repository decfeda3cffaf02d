/*
 * Each of the four functions handles one big-endian number; appending keeps only the low 16 or 24
 * bits of value, so 0x123456 appended as 16 bits gives 0x34, 0x56.
 */
#include "package/BigEndian.h"

namespace qv::package {

void appendBigEndian16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value / 256 % 256));
    out.push_back(static_cast<uint8_t>(value % 256));
}

void appendBigEndian24(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value / 65536 % 256));
    out.push_back(static_cast<uint8_t>(value % 65536 / 256));
    out.push_back(static_cast<uint8_t>(value % 256));
}

// The unsigned literals make the arithmetic unsigned.
uint32_t readBigEndian16(const uint8_t* bytes) { return bytes[0] * 256u + bytes[1]; }

uint32_t readBigEndian24(const uint8_t* bytes) {
    return bytes[0] * 65536u + bytes[1] * 256u + bytes[2];
}

}  // namespace qv::package

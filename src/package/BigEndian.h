#pragma once
// Big-endian numbers of 2 and 3 bytes as the package format stores them.
#include <cstdint>
#include <vector>

namespace qv::package {

void appendBigEndian16(std::vector<uint8_t>& out, uint32_t value);
void appendBigEndian24(std::vector<uint8_t>& out, uint32_t value);
uint32_t readBigEndian16(const uint8_t* bytes);
uint32_t readBigEndian24(const uint8_t* bytes);

}  // namespace qv::package

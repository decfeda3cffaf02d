#pragma once
// A small ELF file of our own for the tests: its header and program headers
// (one loadable segment, and the loader's name when interp), then length
// bytes in all (the segment covers loaded bytes from the start).
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/ElfProgram.h"

namespace qv::test {

struct Elf {
    uint8_t elfClass = 2;
    uint16_t machine = qv::thisMachine();
    uint16_t type = 3;
    uint64_t entry = 0x1000;
    bool interp = true;
    uint64_t loaded = 0x200;
    size_t length = 0x200;
};

inline std::string elfFile(const Elf& e) {
    std::string bytes(std::max<size_t>(e.length, 64 + 2 * 56), '\0');
    const auto put = [&](size_t at, uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    };
    bytes.replace(0, 4, "\x7f" "ELF");
    bytes[4] = static_cast<char>(e.elfClass);
    bytes[5] = 1;
    bytes[6] = 1;
    put(16, e.type, 2);
    put(18, e.machine, 2);
    put(24, e.entry, 8);
    put(32, 64, 8);  // program headers right after the header
    put(54, 56, 2);
    put(56, e.interp ? 2 : 1, 2);
    put(64, 1, 4);  // PT_LOAD
    put(64 + 32, e.loaded, 8);
    if (e.interp) {
        put(120, 3, 4);  // PT_INTERP
        put(120 + 8, 0x100, 8);
        put(120 + 32, 28, 8);
    }
    bytes.resize(e.length);
    return bytes;
}

// A processor that is not this one.
inline uint16_t anotherMachine() { return qv::thisMachine() == 62 ? 183 : 62; }

}  // namespace qv::test

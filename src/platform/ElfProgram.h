#pragma once
// An ELF file read as the kernel reads it before it runs one: its class,
// byte order, machine, type and program headers. What the medium tools and
// the checker share of ELF: reading a file's bytes at an offset, and little-
// endian numbers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// read(offset, size) gives exactly those bytes, or nothing.
using ReadBytes = std::function<std::optional<std::vector<unsigned char>>(uint64_t offset, uint64_t size)>;
// A reader of an open file (by pread: the file's position stays).
ReadBytes fileReader(int fd);

// The number of width bytes at at, least significant first.
inline uint64_t littleEndian(const std::vector<unsigned char>& bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = value << 8 | bytes[at + i];
    return value;
}

// The machine this build runs on (ELF's e_machine): x86-64 or AArch64.
uint16_t thisMachine();

// Why the kernel would not run an ELF file of fileSize bytes as a program
// on machine: too short, 32-bit or big-endian, for another processor, not
// an executable (an object file, a shared library), program headers the
// kernel refuses, or code past the file's end (a file cut short). Nothing
// when it would. Reads the header and at most the 64 KiB of program
// headers the kernel itself accepts.
std::optional<std::string> elfProgramProblem(const ReadBytes& read, uint64_t fileSize, uint16_t machine);

}  // namespace qv

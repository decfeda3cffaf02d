/*
 * Checks an ELF file in the order the kernel does before it runs it: size, magic, class and byte
 * order, machine, type, the program header table, and then the extents of the loadable and
 * interpreter segments. The first problem found comes back as words. All bytes come through the
 * ReadBytes callback; fileReader supplies one that reads an open descriptor with pread.
 */
#include "platform/ElfProgram.h"

#include <unistd.h>

#include <cstring>

namespace qv {
namespace {

// These are the sizes of the 64-bit ELF header and of one program header entry.
constexpr uint64_t kHeaderSize = 64;
constexpr uint64_t kProgramHeaderSize = 56;
// The kernel refuses a program header table larger than this.
constexpr uint64_t kMaxProgramHeaders = 65536;
// These are e_machine numbers.
constexpr uint16_t kMachineX86_64 = 62, kMachineAArch64 = 183;
// These are p_type values: a loadable segment and the interpreter's name.
constexpr uint32_t kLoad = 1, kInterpreter = 3;

// An unknown machine is shown by its number.
std::string machineName(uint64_t machine) {
    switch (machine) {
        case 3: return "32-bit x86";
        case 40: return "32-bit ARM";
        case kMachineX86_64: return "x86-64";
        case kMachineAArch64: return "AArch64 (arm64)";
        case 243: return "RISC-V";
        default: return "machine " + std::to_string(machine);
    }
}

}  // namespace

ReadBytes fileReader(int fd) {
    // The fd is captured by value. Short reads are looped until count bytes are in, and end of
    // file or an error gives nothing.
    return [fd](uint64_t offset, uint64_t count) -> std::optional<std::vector<unsigned char>> {
        std::vector<unsigned char> bytes(count);
        size_t done = 0;
        while (done < count) {
            const ssize_t got = pread(fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
            if (got <= 0) return std::nullopt;
            done += static_cast<size_t>(got);
        }
        return bytes;
    };
}

uint16_t thisMachine() {
#if defined(__aarch64__)
    return kMachineAArch64;
#else
    return kMachineX86_64;
#endif
}

std::optional<std::string> elfProgramProblem(const ReadBytes& read, uint64_t fileSize, uint16_t machine) {
    const std::string cut = "it is cut short: ";
    // The size is checked first, so the header read never asks past the end of the file.
    if (fileSize < kHeaderSize) return cut + "its ELF header is not whole";
    const auto header = read(0, kHeaderSize);
    if (!header) return "it cannot be read";
    const auto& h = *header;
    if (std::memcmp(h.data(), "\x7f" "ELF", 4) != 0) return "it is not an ELF file";
    // Byte 4 is the class (1 for 32-bit, 2 for 64-bit); byte 5 is the byte order (1 for
    // little-endian).
    if (h[4] == 1) return "it is a 32-bit program; this system runs 64-bit ones";
    if (h[4] != 2 || h[5] != 1) return "it is not a 64-bit little-endian program";
    // These are the ELF64 header fields: e_type at 16, e_machine at 18, e_entry at 24, e_phoff at
    // 32, e_phentsize at 54 and e_phnum at 56.
    const uint64_t found = littleEndian(h, 18, 2);
    if (found != machine)
        return "it is a program for " + machineName(found) + ", not for " + machineName(machine);
    const uint64_t type = littleEndian(h, 16, 2);
    if (type == 1) return "it is an object file, not a program";
    if (type == 4) return "it is a core dump, not a program";
    // Type 2 is a fixed-address executable; type 3 is a shared object, which includes
    // position-independent programs.
    if (type != 2 && type != 3) return "it is no program the system runs (ELF type " + std::to_string(type) + ")";
    const uint64_t entry = littleEndian(h, 24, 8);
    const uint64_t tableOffset = littleEndian(h, 32, 8);
    const uint64_t entrySize = littleEndian(h, 54, 2);
    const uint64_t count = littleEndian(h, 56, 2);
    // The count is read from 2 bytes, so it can be up to 65535 entries. For example, 1170 entries
    // take 65520 bytes and pass, while 1171 take 65576 and are refused.
    if (count == 0 || entrySize != kProgramHeaderSize || count * kProgramHeaderSize > kMaxProgramHeaders)
        return "its program headers are not ones the system accepts";
    // This is written as a subtraction so that offset plus size cannot overflow.
    if (tableOffset > fileSize || count * kProgramHeaderSize > fileSize - tableOffset)
        return cut + "its program headers end past the end of the file";
    const auto table = read(tableOffset, count * kProgramHeaderSize);
    if (!table) return "it cannot be read";
    bool interpreter = false;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = i * kProgramHeaderSize;
        // In each entry, p_type is at 0, p_offset at 8 and p_filesz at 32.
        const uint64_t kind = littleEndian(*table, at, 4);
        const uint64_t offset = littleEndian(*table, at + 8, 8), size = littleEndian(*table, at + 32, 8);
        if (kind == kInterpreter) interpreter = true;
        // Only segments whose bytes come from the file are checked, in the same overflow-free
        // form.
        if ((kind == kLoad || kind == kInterpreter) && (offset > fileSize || size > fileSize - offset))
            return cut + "its code ends past the end of the file";
    }
    // A shared library names no loader and starts nowhere.
    if (type == 3 && !interpreter && entry == 0) return "it is a shared library, not a program";
    return std::nullopt;
}

}  // namespace qv

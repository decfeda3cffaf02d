#pragma once
// The symbol versions a program or library asks of the libraries it links
// (its ELF version references, ".gnu.version_r"), and the oldest C and C++
// libraries that provide every one of them: the floor a system must meet.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ElfProgram.h"

namespace qv::medium {

struct VersionNeed {
    std::string library;  // "libc.so.6"
    std::string version;  // "GLIBC_2.34"
    bool operator==(const VersionNeed&) const = default;
};

struct VersionNeeds {
    enum class Status { Ok, NotElf, Damaged, Unreadable };
    Status status = Status::Ok;
    std::vector<VersionNeed> needs;
};

// Reads the references of a 64-bit little-endian ELF file, looking only at
// its headers and the two sections involved (a library need not be read
// whole). A file without references is Ok with none.
VersionNeeds readVersionNeeds(const std::filesystem::path& file);

// The same from a file's bytes at hand (the reader's rules, for tests and
// the fuzz target): read(offset, size) gives exactly those bytes or nothing.
using ReadBytes = qv::ReadBytes;
VersionNeeds parseVersionNeeds(const ReadBytes& read, uint64_t fileSize);

// A version name's number as a sortable list: "GLIBC_2.34" with prefix
// "GLIBC_" gives {2, 34}; nothing when the name is not prefix + numbers.
std::optional<std::vector<unsigned>> versionNumber(std::string_view name, std::string_view prefix);

// The newest version of each family the files ask for: "GLIBC_2.35",
// "GLIBCXX_3.4.30", "CXXABI_1.3.13" (empty when none asks for one).
struct VersionFloor {
    std::string glibc, glibcxx, cxxabi;
    bool operator==(const VersionFloor&) const = default;
};
VersionFloor versionFloor(std::span<const VersionNeed> needs);

}  // namespace qv::medium

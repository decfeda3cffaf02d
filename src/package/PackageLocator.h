#pragma once
// Finds a package body in a file: an appended package behind an executable
// (6-byte trailer with the body's offset) or a companion package (the whole
// file, signature at both ends).
#include <cstdint>
#include <cstdio>

#include "package/PackageFormat.h"

namespace qv::package {

enum class LocateStatus { Found, NotPresent, Damaged, ReadFailed };

struct PackageLocation {
    Placement placement = Placement::Companion;
    uint64_t bodyOffset = 0;  // offset of the body's signature in the file
    uint64_t bodyLength = 0;  // from the body's signature to the end of the file, trailer included
    size_t trailerSize = 0;
};

// What is wrong with a file that is no sound package, for messages.
enum class LocateFault {
    None,
    TooShort,             // shorter than the signature
    NoEndSignature,       // the file does not end with the signature (no trailer)
    NoStartSignature,     // a companion package that does not begin with it
    OffsetBeyondEnd,      // an appended trailer pointing past the end of the file
    NoSignatureAtOffset,  // an appended trailer pointing where no package begins
};

struct LocateResult {
    LocateStatus status = LocateStatus::NotPresent;
    PackageLocation location;
    LocateFault fault = LocateFault::None;
    uint64_t recordedOffset = 0;  // with the two offset faults
    uint64_t fileLength = 0;
};

// NotPresent when the last 6 bytes do not begin with the signature; Damaged
// when they do but no signature stands at the recorded offset.
LocateResult locateAppended(std::FILE* file);
// Damaged unless the file both begins and ends with the signature.
LocateResult locateCompanion(std::FILE* file);
// An appended package first, else the file as a companion package.
LocateResult locatePackage(std::FILE* file);

// Reads exactly size bytes at offset; false when the file has fewer.
bool readAt(std::FILE* file, uint64_t offset, void* buffer, size_t size);
bool fileLength(std::FILE* file, uint64_t& length);

}  // namespace qv::package

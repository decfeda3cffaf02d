/*
 * Finds where a package body lies in an open FILE. Each check moves the stream's position, through
 * fileLength or readAt, so callers must not rely on where it stood before. locatePackage tries the
 * appended trailer first and falls back to treating the whole file as a companion package only
 * when no trailer is present. Faults carry the recorded offset and length for messages.
 */
#include "package/PackageLocator.h"

#include <sys/types.h>

#include <algorithm>
#include <array>

#include "package/BigEndian.h"

namespace qv::package {
namespace {

bool isSignature(const uint8_t* bytes) { return std::equal(kSignature.begin(), kSignature.end(), bytes); }

}  // namespace

bool fileLength(std::FILE* file, uint64_t& length) {
    // This leaves the file positioned at its end.
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    const off_t end = ftello(file);
    if (end < 0) return false;
    length = static_cast<uint64_t>(end);
    return true;
}

bool readAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, size, file) == size;
}

LocateResult locateAppended(std::FILE* file) {
    uint64_t length = 0;
    if (!fileLength(file, length)) return {LocateStatus::ReadFailed, {}};
    // A file shorter than a trailer has none, so the companion check still gets its turn.
    if (length < kAppendedTrailerSize) return {LocateStatus::NotPresent, {}};
    std::array<uint8_t, kAppendedTrailerSize> trailer{};
    if (!readAt(file, length - kAppendedTrailerSize, trailer.data(), trailer.size()))
        return {LocateStatus::ReadFailed, {}};
    if (!isSignature(trailer.data())) return {LocateStatus::NotPresent, {}};

    const uint64_t offset = readBigEndian24(trailer.data() + kSignatureSize);
    // For a 100-byte file the trailer fills bytes 94 to 99. An offset of 91 puts the signature at
    // 91 to 93, just before the trailer, and passes; 92 overlaps the trailer and is Damaged. A
    // 24-bit offset cannot overflow the sum.
    if (offset + kSignatureSize > length - kAppendedTrailerSize)
        return {LocateStatus::Damaged, {}, LocateFault::OffsetBeyondEnd, offset, length};
    std::array<uint8_t, kSignatureSize> signature{};
    if (!readAt(file, offset, signature.data(), signature.size())) return {LocateStatus::ReadFailed, {}};
    if (!isSignature(signature.data()))
        return {LocateStatus::Damaged, {}, LocateFault::NoSignatureAtOffset, offset, length};
    // The body length runs from the signature through the trailer.
    return {LocateStatus::Found, {Placement::Appended, offset, length - offset, kAppendedTrailerSize}};
}

LocateResult locateCompanion(std::FILE* file) {
    uint64_t length = 0;
    if (!fileLength(file, length)) return {LocateStatus::ReadFailed, {}};
    // Unlike the appended case, a short file here is Damaged rather than NotPresent, since nothing
    // else remains to try.
    if (length < kSignatureSize) return {LocateStatus::Damaged, {}, LocateFault::TooShort, 0, length};
    std::array<uint8_t, kSignatureSize> bytes{};
    if (!readAt(file, length - kSignatureSize, bytes.data(), bytes.size())) return {LocateStatus::ReadFailed, {}};
    if (!isSignature(bytes.data())) return {LocateStatus::Damaged, {}, LocateFault::NoEndSignature, 0, length};
    if (!readAt(file, 0, bytes.data(), bytes.size())) return {LocateStatus::ReadFailed, {}};
    // A file of exactly 3 bytes passes, its start and end signatures being the same bytes.
    if (!isSignature(bytes.data())) return {LocateStatus::Damaged, {}, LocateFault::NoStartSignature, 0, length};
    return {LocateStatus::Found, {Placement::Companion, 0, length, kCompanionTrailerSize}};
}

LocateResult locatePackage(std::FILE* file) {
    const LocateResult appended = locateAppended(file);
    // Damaged and ReadFailed from the trailer check are returned as they are, without trying the
    // companion layout.
    if (appended.status != LocateStatus::NotPresent) return appended;
    return locateCompanion(file);
}

}  // namespace qv::package

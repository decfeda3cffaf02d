#pragma once
// Byte layout of a package: signature, marker bytes, counts, TOC entries and
// trailers. Numbers are unsigned big-endian.
#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::package {

inline constexpr std::array<uint8_t, 3> kSignature{'q', 'v', 'Z'};
inline constexpr size_t kSignatureSize = kSignature.size();

// Compressed layout: signature, 0x00, 0x01, 2-byte count, 7-byte TOC entries.
inline constexpr uint8_t kMarkerByte0 = 0x00;
inline constexpr uint8_t kMarkerByte1 = 0x01;
inline constexpr size_t kCompressedCountOffset = 5;
inline constexpr size_t kCompressedHeaderSize = 7;
inline constexpr size_t kCompressedTocEntrySize = 7;

// Stored layout: signature, 2-byte count, 4-byte TOC entries.
inline constexpr size_t kStoredCountOffset = 3;
inline constexpr size_t kStoredHeaderSize = 5;
inline constexpr size_t kStoredTocEntrySize = 4;

inline constexpr size_t kCompanionTrailerSize = 3;  // "qvZ"
inline constexpr size_t kAppendedTrailerSize = 6;   // "qvZ" + 3-byte offset

inline constexpr uint32_t kMaxThreeByteValue = 0xFFFFFF;
inline constexpr size_t kMaxEntryCount = 0xFFFF;
inline constexpr size_t kMaxNameLength = 255;

enum class Layout { Stored, Compressed };
enum class Placement { Companion, Appended };

}  // namespace qv::package

#pragma once
// Compression and inflation of one entry's content as one zlib stream.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::package {

enum class CompressStatus { Ok, OutOfMemory, ZlibFailed };

struct CompressResult {
    CompressStatus status = CompressStatus::Ok;
    std::vector<uint8_t> bytes;
};

// The creator's buffer: S x 1.01 + 12 bytes, nearest whole number.
size_t compressBufferCapacity(size_t originalSize);

// zlib's one-shot compress at its default level into a buffer of that capacity.
CompressResult compressEntry(const std::vector<uint8_t>& content);

enum class InflateStatus { Ok, OutOfMemory, Damaged };

// Inflates one complete zlib stream that must give exactly originalSize bytes,
// pass its checksum and use up every input byte.
InflateStatus inflateEntry(const std::vector<uint8_t>& stream, size_t originalSize,
                           std::vector<uint8_t>& out);

}  // namespace qv::package

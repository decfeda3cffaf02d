#pragma once
// Compression of one entry's content as one zlib stream in one call.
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

}  // namespace qv::package

/*
 * Compresses an entry in one zlib call into a buffer sized by compressBufferCapacity, then shrinks
 * the buffer to the bytes zlib actually made.
 */
#include "package/EntryCompressor.h"

#include <zlib.h>

#include <new>

#include "platform/RoundHalfEven.h"

namespace qv::package {

size_t compressBufferCapacity(size_t originalSize) {
    // For 1000 bytes: 1000 × 1.01 + 12 = 1022.
    return static_cast<size_t>(roundHalfEven(static_cast<double>(originalSize) * 1.01 + 12.0));
}

CompressResult compressEntry(const std::vector<uint8_t>& content) {
    CompressResult result;
    try {
        result.bytes.resize(compressBufferCapacity(content.size()));
    } catch (const std::bad_alloc&) {
        result.status = CompressStatus::OutOfMemory;
        return result;
    }
    uLongf destLength = static_cast<uLongf>(result.bytes.size());
    // Any zlib failure, including its own lack of memory or a buffer too small, becomes
    // ZlibFailed.
    const int rc = compress(result.bytes.data(), &destLength, content.data(),
                            static_cast<uLong>(content.size()));
    if (rc != Z_OK) {
        result.status = CompressStatus::ZlibFailed;
        result.bytes.clear();
        return result;
    }
    // destLength now holds the compressed size.
    result.bytes.resize(destLength);
    return result;
}

}  // namespace qv::package

#include "package/EntryCompressor.h"

#include <zlib.h>

#include <new>

#include "platform/RoundHalfEven.h"

namespace qv::package {

size_t compressBufferCapacity(size_t originalSize) {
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
    const int rc = compress(result.bytes.data(), &destLength, content.data(),
                            static_cast<uLong>(content.size()));
    if (rc != Z_OK) {
        result.status = CompressStatus::ZlibFailed;
        result.bytes.clear();
        return result;
    }
    result.bytes.resize(destLength);
    return result;
}

InflateStatus inflateEntry(const std::vector<uint8_t>& stream, size_t originalSize,
                           std::vector<uint8_t>& out) {
    try {
        out.assign(originalSize, 0);
    } catch (const std::bad_alloc&) {
        return InflateStatus::OutOfMemory;
    }
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return InflateStatus::OutOfMemory;
    // One spare output byte: a stream that holds more than originalSize bytes
    // fills it instead of stopping at the exact size.
    // An empty entry still needs a real output pointer: zlib refuses a null
    // one even when there is nothing to write.
    uint8_t spare = 0;
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = out.empty() ? &spare : out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0 && zs.avail_in > 0) {
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        if (zs.avail_out == 0) rc = Z_DATA_ERROR;  // more bytes than promised
    }
    const bool complete = rc == Z_STREAM_END && zs.total_out == originalSize && zs.avail_in == 0;
    inflateEnd(&zs);
    return complete ? InflateStatus::Ok : InflateStatus::Damaged;
}

}  // namespace qv::package

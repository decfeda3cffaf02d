#pragma once
// Compresses entries as zlib streams at the default level, reading each in
// bounded pieces into one deflate state that is reset, not rebuilt, between
// entries. The bytes equal those of zlib's one-shot compress for the same
// content: deflate's output does not depend on how its input is handed in.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "package/EntryCompressor.h"

struct z_stream_s;

namespace qv::package {

class StreamCompressor {
public:
    StreamCompressor();
    ~StreamCompressor();
    StreamCompressor(const StreamCompressor&) = delete;
    StreamCompressor& operator=(const StreamCompressor&) = delete;

    enum class Status { Ok, ReadFailed, OutOfMemory, ZlibFailed, WriteFailed };
    // Reads exactly size bytes from file and compresses them into out. More
    // output than compressBufferCapacity(size) is a zlib failure, as it is
    // for the one-shot call with a buffer of that size.
    Status compress(std::FILE* file, uint64_t size, std::vector<uint8_t>& out);
    // The same, handing the stream to sink a piece at a time (false from it
    // is a write failure); produced receives the stream's length. Memory
    // stays at one input and one output piece whatever the size.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;
    Status compress(std::FILE* file, uint64_t size, const Sink& sink, uint64_t& produced);

private:
    z_stream_s* stream_ = nullptr;
    bool ready_ = false;
    std::vector<uint8_t> input_, output_;
};

}  // namespace qv::package

/*
 * Compresses a file's next size bytes with one reusable deflate state, either into a vector
 * reserved once up front or a piece at a time to a sink. The vector form is built on the sink
 * form, so both give the same stream and both stop at compressBufferCapacity(size).
 */
#include "package/StreamCompressor.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace qv::package {
namespace {

constexpr size_t kInputPiece = 256 * 1024;
constexpr size_t kOutputStep = 256 * 1024;

}  // namespace

StreamCompressor::StreamCompressor() : stream_(new (std::nothrow) z_stream{}) {
    // ready_ stays false if the z_stream could not be allocated or deflateInit failed, and every
    // later compress then reports ZlibFailed.
    ready_ = stream_ && deflateInit(stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
}

StreamCompressor::~StreamCompressor() {
    // deflateEnd is called only for a state that was initialised; deleting a null stream_ does
    // nothing.
    if (ready_) deflateEnd(stream_);
    delete stream_;
}

StreamCompressor::Status StreamCompressor::compress(std::FILE* file, uint64_t size, std::vector<uint8_t>& out) {
    out.clear();
    try {
        out.reserve(compressBufferCapacity(static_cast<size_t>(size)));  // one allocation, no doubling
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    uint64_t produced = 0;
    const Status status = compress(file, size, [&](const uint8_t* data, size_t n) {
        try {
            out.insert(out.end(), data, data + n);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }, produced);
    // In the vector form the sink fails only when insert throws, so a write failure here means
    // memory ran out.
    if (status == Status::WriteFailed) return Status::OutOfMemory;  // the vector could not grow
    return status;
}

StreamCompressor::Status StreamCompressor::compress(std::FILE* file, uint64_t size, const Sink& sink,
                                                    uint64_t& produced) {
    produced = 0;
    // Resetting keeps the deflate state's allocations from one entry to the next.
    if (!ready_ || deflateReset(stream_) != Z_OK) return Status::ZlibFailed;
    const uint64_t capacity = compressBufferCapacity(static_cast<size_t>(size));
    try {
        input_.resize(kInputPiece);
        output_.resize(kOutputStep);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    uint64_t left = size;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (stream_->avail_in == 0 && left > 0) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, kInputPiece));
            if (std::fread(input_.data(), 1, piece, file) != piece) return Status::ReadFailed;
            left -= piece;
            stream_->next_in = input_.data();
            stream_->avail_in = static_cast<uInt>(piece);
        }
        // No more output than the one-shot buffer would hold.
        const size_t room = static_cast<size_t>(std::min<uint64_t>(kOutputStep, capacity - produced));
        // Room reaches zero when produced equals the capacity but deflate has not yet ended the
        // stream, which is where the one-shot call would find its buffer too small.
        if (room == 0) return Status::ZlibFailed;
        stream_->next_out = output_.data();
        stream_->avail_out = static_cast<uInt>(room);
        // Z_FINISH is passed from the round that takes in the last piece onward: for 600 KiB the
        // pieces are 256, 256 and 88 KiB, and finishing starts with the third.
        rc = deflate(stream_, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress was possible this round and is not fatal, so the loop
        // goes on.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return Status::ZlibFailed;
        const size_t made = room - stream_->avail_out;
        if (made > 0 && !sink(output_.data(), made)) return Status::WriteFailed;
        produced += made;
    }
    return Status::Ok;
}

}  // namespace qv::package

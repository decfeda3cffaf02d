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
    ready_ = stream_ && deflateInit(stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
}

StreamCompressor::~StreamCompressor() {
    if (ready_) deflateEnd(stream_);
    delete stream_;
}

StreamCompressor::Status StreamCompressor::compress(std::FILE* file, uint64_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (!ready_ || deflateReset(stream_) != Z_OK) return Status::ZlibFailed;
    const size_t capacity = compressBufferCapacity(static_cast<size_t>(size));
    try {
        input_.resize(kInputPiece);
        out.resize(std::min(capacity, kOutputStep));
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    uint64_t left = size;
    size_t produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (stream_->avail_in == 0 && left > 0) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, kInputPiece));
            if (std::fread(input_.data(), 1, piece, file) != piece) return Status::ReadFailed;
            left -= piece;
            stream_->next_in = input_.data();
            stream_->avail_in = static_cast<uInt>(piece);
        }
        if (produced == out.size()) {
            if (out.size() >= capacity) return Status::ZlibFailed;  // would not fit the one-shot buffer
            try {
                out.resize(std::min(capacity, out.size() + kOutputStep));
            } catch (const std::bad_alloc&) {
                return Status::OutOfMemory;
            }
        }
        stream_->next_out = out.data() + produced;
        stream_->avail_out = static_cast<uInt>(out.size() - produced);
        rc = deflate(stream_, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        produced = out.size() - stream_->avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return Status::ZlibFailed;
    }
    out.resize(produced);
    return Status::Ok;
}

}  // namespace qv::package

/*
 * Unpacks one entry by one of three paths, chosen by unpack: copied for stored entries, whole or
 * streamed for compressed ones. All three use buffer_, which grow sizes. Output goes through emit,
 * so an empty Sink only checks the content. zlib's stream state survives between entries and is
 * reset rather than initialised again.
 */
#include "package/EntryUnpacker.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

#include "package/FolderWriter.h"

namespace qv::package {

// pread returning 0 before size bytes are read is an end of file and gives false.
bool readAllAt(int fd, uint64_t offset, uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// make_unique value-initialises the z_stream: null allocator fields select zlib's own allocator,
// and avail_in starts at 0.
EntryUnpacker::EntryUnpacker() : stream_(std::make_unique<z_stream_s>()) {}

EntryUnpacker::~EntryUnpacker() {
    // Only a stream that inflateInit has set up is ended.
    if (streamReady_) inflateEnd(stream_.get());
    if (buffer_ != nullptr) munmap(buffer_, capacity_);
}

bool EntryUnpacker::grow(size_t size) {
    if (capacity_ >= size) return true;
    // Capacity 1 MiB and size 1.5 MiB give 2 MiB; capacity 2 MiB and size 2.5 MiB give 3 MiB,
    // since doubling stops at kWholeEntryLimit. No path asks for more than the limit.
    const size_t capacity = std::max(size, std::min(2 * capacity_, kWholeEntryLimit));
    if (buffer_ != nullptr) munmap(buffer_, capacity_);  // the old one goes first: never both at once
    buffer_ = nullptr;
    capacity_ = 0;
    void* const mapped = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // After a failure buffer_ stays null with capacity 0, so the next call maps afresh.
    if (mapped == MAP_FAILED) return false;
    buffer_ = static_cast<uint8_t*>(mapped);
    capacity_ = capacity;
    return true;
}

UnpackStatus EntryUnpacker::unpack(int packageFd, const EntrySpan& entry, bool compressed, int out,
                                   const StopToken& stop) {
    // An empty Sink makes emit accept every piece without writing.
    if (out == kNoOutput) return unpack(packageFd, entry, compressed, Sink(), stop);
    return unpack(packageFd, entry, compressed, [out](const uint8_t* data, size_t size) { return writeAll(out, data, size); },
                  stop);
}

UnpackStatus EntryUnpacker::unpack(int packageFd, const EntrySpan& entry, bool compressed, const Sink& out,
                                   const StopToken& stop) {
    if (!compressed) {
        // A stored entry's bytes are its content, so the two sizes must match.
        if (entry.storedSize != entry.size) return UnpackStatus::Damaged;
        return copied(packageFd, entry, out, stop);
    }
    // Summed in 64 bits so two large 32-bit sizes cannot wrap. For example, 2 MiB of content and 1
    // MiB stored make exactly 3 MiB, so the entry is taken whole.
    if (uint64_t{entry.size} + entry.storedSize <= kWholeEntryLimit) return whole(packageFd, entry, out);
    return streamed(packageFd, entry, out, stop);
}

UnpackStatus EntryUnpacker::whole(int packageFd, const EntrySpan& entry, const Sink& out) {
    if (!grow(size_t{entry.storedSize} + entry.size)) return UnpackStatus::OutOfMemory;
    uint8_t* const in = buffer_;
    // The stored bytes come first and the content after them, in one buffer of storedSize + size
    // bytes.
    uint8_t* const content = in + entry.storedSize;
    if (!readAllAt(packageFd, entry.offset, in, entry.storedSize)) return UnpackStatus::ReadFailed;
    switch (inflater_.inflate(in, entry.storedSize, content, entry.size)) {
        case InflateStatus::Ok: break;
        case InflateStatus::OutOfMemory: return UnpackStatus::OutOfMemory;
        case InflateStatus::Damaged: return UnpackStatus::Damaged;
    }
    return emit(out, content, entry.size) ? UnpackStatus::Ok : UnpackStatus::WriteFailed;
}

UnpackStatus EntryUnpacker::copied(int packageFd, const EntrySpan& entry, const Sink& out,
                                   const StopToken& stop) {
    // An empty entry asks for 0 bytes, makes no pass of the loop and is Ok.
    if (!grow(std::min<size_t>(entry.size, kPiece))) return UnpackStatus::OutOfMemory;
    for (uint64_t done = 0; done < entry.size;) {
        if (stop.requested()) return UnpackStatus::Stopped;
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(kPiece, entry.size - done));
        if (!readAllAt(packageFd, entry.offset + done, buffer_, piece)) return UnpackStatus::ReadFailed;
        if (!emit(out, buffer_, piece)) return UnpackStatus::WriteFailed;
        done += piece;
    }
    return UnpackStatus::Ok;
}

// zlib's inflate a piece at a time: the stream must end exactly at its last
// stored byte with exactly the recorded size (inflate checks the checksum).
UnpackStatus EntryUnpacker::streamed(int packageFd, const EntrySpan& entry, const Sink& out,
                                     const StopToken& stop) {
    // The first kPiece bytes hold input and the second kPiece bytes hold output.
    if (!grow(2 * kPiece)) return UnpackStatus::OutOfMemory;
    uint8_t* const in = buffer_;
    uint8_t* const content = in + kPiece;
    z_stream& z = *stream_;
    // Reset reuses the state allocated for an earlier entry.
    const int ready = streamReady_ ? inflateReset(&z) : inflateInit(&z);
    if (ready != Z_OK) return ready == Z_MEM_ERROR ? UnpackStatus::OutOfMemory : UnpackStatus::Damaged;
    streamReady_ = true;
    uint64_t readSoFar = 0, written = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (stop.requested()) return UnpackStatus::Stopped;
        // New input is read only once the last piece is used up, and never beyond storedSize.
        if (z.avail_in == 0 && readSoFar < entry.storedSize) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(kPiece, entry.storedSize - readSoFar));
            if (!readAllAt(packageFd, entry.offset + readSoFar, in, piece)) return UnpackStatus::ReadFailed;
            readSoFar += piece;
            z.next_in = in;
            z.avail_in = static_cast<uInt>(piece);
        }
        z.next_out = content;
        z.avail_out = static_cast<uInt>(kPiece);
        result = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR: no progress with all the stored bytes given, the
        // stream wants more than there is.
        if (result != Z_OK && result != Z_STREAM_END)
            return result == Z_MEM_ERROR ? UnpackStatus::OutOfMemory : UnpackStatus::Damaged;
        const size_t made = kPiece - z.avail_out;
        // Output beyond the recorded size is refused before it reaches the sink.
        if (written + made > entry.size) return UnpackStatus::Damaged;
        if (made > 0 && !emit(out, content, made)) return UnpackStatus::WriteFailed;
        written += made;
    }
    // readSoFar catches a stream that ends before its last stored piece, and avail_in catches
    // bytes left after the end inside that piece.
    const bool exact = written == entry.size && readSoFar == entry.storedSize && z.avail_in == 0;
    return exact ? UnpackStatus::Ok : UnpackStatus::Damaged;
}

}  // namespace qv::package

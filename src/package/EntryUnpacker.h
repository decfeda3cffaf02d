#pragma once
// Unpacks one entry from the package file straight into an open output
// file, with memory bounded whatever the entry's size: an entry whose
// stored and unpacked bytes together fit kWholeEntryLimit is read and
// inflated in one piece (libdeflate, about twice as fast as zlib), a larger
// one streams through zlib's inflate a piece at a time (libdeflate has no
// streaming form), and a stored entry is copied in pieces. Every path
// works in one buffer that never grows beyond kWholeEntryLimit. The
// stream must give exactly the size its TOC entry records, pass its
// checksum and use up every byte it was given. Reads use pread, so
// unpackers on several threads can share the package's descriptor. One
// unpacker serves many entries, on one thread at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "package/EntryInflater.h"
#include "platform/StopToken.h"

struct z_stream_s;

namespace qv::package {

// Where an entry's stored bytes lie in the package file.
struct EntrySpan {
    uint64_t offset = 0;      // in the file
    uint32_t storedSize = 0;  // its zlib stream, or its content when stored
    uint32_t size = 0;        // its content
};

// Refused: the policy refused the unpacking before a byte was written.
enum class UnpackStatus { Ok, Damaged, ReadFailed, WriteFailed, OutOfMemory, Stopped, Refused };

class EntryUnpacker {
public:
    static constexpr size_t kWholeEntryLimit = 3 << 20;
    static constexpr size_t kPiece = 256 << 10;
    static_assert(2 * kPiece <= kWholeEntryLimit);

    EntryUnpacker();
    ~EntryUnpacker();
    EntryUnpacker(const EntryUnpacker&) = delete;
    EntryUnpacker& operator=(const EntryUnpacker&) = delete;

    // out: the content goes nowhere, it is only checked (qvzinfo test).
    static constexpr int kNoOutput = -1;
    // Takes the content piece by piece; false: it could not be kept.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;

    // Writes the entry's content to out from its current position. stop is
    // looked at between pieces.
    UnpackStatus unpack(int packageFd, const EntrySpan& entry, bool compressed, int out, const StopToken& stop);
    // The same into a sink (an empty one keeps nothing).
    UnpackStatus unpack(int packageFd, const EntrySpan& entry, bool compressed, const Sink& out,
                        const StopToken& stop);

private:
    UnpackStatus whole(int packageFd, const EntrySpan& entry, const Sink& out);
    UnpackStatus copied(int packageFd, const EntrySpan& entry, const Sink& out, const StopToken& stop);
    UnpackStatus streamed(int packageFd, const EntrySpan& entry, const Sink& out, const StopToken& stop);
    // At least size bytes in buffer_ (false when memory runs out). It grows
    // at least twofold, so a run of ever larger entries reallocates rarely.
    bool grow(size_t size);
    static bool emit(const Sink& out, const uint8_t* data, size_t size) { return !out || out(data, size); }

    EntryInflater inflater_;
    std::unique_ptr<z_stream_s> stream_;
    bool streamReady_ = false;
    // Mapped rather than allocated: what it gives back on growing goes back
    // to the system at once, so memory follows the bound, not the
    // allocator's thresholds. Contents are not kept between calls.
    uint8_t* buffer_ = nullptr;
    size_t capacity_ = 0;
};

// Reads size bytes at offset, going on after interruptions; false on a
// read error or an end of file before them.
bool readAllAt(int fd, uint64_t offset, uint8_t* data, size_t size);

}  // namespace qv::package

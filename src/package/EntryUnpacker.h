#pragma once
// Unpacks one entry from the package file straight into an open output
// file, with memory bounded whatever the entry's size: an entry of up to
// kWholeEntryLimit bytes is read and inflated in one piece (libdeflate), a
// larger one streams through zlib's inflate a piece at a time (libdeflate
// has no streaming form), and a stored entry is copied in pieces. The
// stream must give exactly the size its TOC entry records, pass its
// checksum and use up every byte it was given. Reads use pread, so
// unpackers on several threads can share the package's descriptor. One
// unpacker serves many entries, on one thread at a time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "package/EntryInflater.h"

struct z_stream_s;

namespace qv::package {

// Where an entry's stored bytes lie in the package file.
struct EntrySpan {
    uint64_t offset = 0;      // in the file
    uint32_t storedSize = 0;  // its zlib stream, or its content when stored
    uint32_t size = 0;        // its content
};

enum class UnpackStatus { Ok, Damaged, ReadFailed, WriteFailed, OutOfMemory, Stopped };

class EntryUnpacker {
public:
    static constexpr size_t kWholeEntryLimit = 1 << 20;
    static constexpr size_t kPiece = 256 << 10;

    EntryUnpacker();
    ~EntryUnpacker();
    EntryUnpacker(const EntryUnpacker&) = delete;
    EntryUnpacker& operator=(const EntryUnpacker&) = delete;

    // Writes the entry's content to out from its current position. stop is
    // looked at between pieces.
    UnpackStatus unpack(int packageFd, const EntrySpan& entry, bool compressed, int out, const std::atomic<bool>& stop);

private:
    UnpackStatus whole(int packageFd, const EntrySpan& entry, int out);
    UnpackStatus copied(int packageFd, const EntrySpan& entry, int out, const std::atomic<bool>& stop);
    UnpackStatus streamed(int packageFd, const EntrySpan& entry, int out, const std::atomic<bool>& stop);
    bool grow(std::vector<uint8_t>& buffer, size_t size);

    EntryInflater inflater_;
    std::unique_ptr<z_stream_s> stream_;
    bool streamReady_ = false;
    std::vector<uint8_t> in_, out_;
};

// Reads size bytes at offset, going on after interruptions; false on a
// read error or an end of file before them.
bool readAllAt(int fd, uint64_t offset, uint8_t* data, size_t size);

}  // namespace qv::package

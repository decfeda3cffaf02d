#pragma once
// Inflates entries of the compressed layout with libdeflate: each stream
// must give exactly the size its TOC entry records, pass its checksum and
// use up every byte it was given. One decompressor serves every entry.
#include <cstddef>
#include <cstdint>

struct libdeflate_decompressor;

namespace qv::package {

enum class InflateStatus { Ok, OutOfMemory, Damaged };

class EntryInflater {
public:
    EntryInflater();
    ~EntryInflater();
    EntryInflater(const EntryInflater&) = delete;
    EntryInflater& operator=(const EntryInflater&) = delete;

    // out has room for exactly originalSize bytes.
    InflateStatus inflate(const uint8_t* stream, size_t streamSize, uint8_t* out, size_t originalSize);

private:
    libdeflate_decompressor* decompressor_;
};

}  // namespace qv::package

#pragma once
// Writes the compressed package layout in the creator's order: a placeholder
// of blanks where the header and TOC go, every entry's name and zlib stream,
// the trailer, and last the real header and TOC over the placeholder. A run
// cut short therefore leaves blanks where the body's signature belongs.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "package/EntryCompressor.h"

namespace qv::package {

enum class WriteStatus {
    Ok,
    WriteFailed,          // the output refused bytes
    NameWriteFailed,      // the output refused an entry's name
    NameTooLong,          // a stored name of more than 255 bytes
    SizeTooLarge,         // content or compressed size beyond three bytes
    OutOfMemory,          // the compression buffer could not be reserved
    CompressFailed,       // zlib reported a failure
};

struct EntryWriteResult {
    WriteStatus status = WriteStatus::Ok;
    size_t compressedSize = 0;
};

class PackageWriter {
public:
    // headerLength: bytes already in front of the package (0 for a companion
    // package); the placeholder is written at that offset.
    PackageWriter(std::FILE* out, uint32_t headerLength, size_t entryCount);

    WriteStatus writePlaceholder();
    // Compresses content and writes it.
    EntryWriteResult writeEntry(std::string_view storedName, const std::vector<uint8_t>& content);
    // Writes an entry already compressed into one zlib stream.
    EntryWriteResult writeCompressedEntry(std::string_view storedName, uint64_t originalSize,
                                          const std::vector<uint8_t>& stream);
    // Writes an entry whose zlib stream lies in a file (from its current
    // position, streamSize bytes), copied a piece at a time.
    EntryWriteResult writeSpilledEntry(std::string_view storedName, uint64_t originalSize, std::FILE* stream,
                                       uint64_t streamSize);
    WriteStatus writeTrailerSignature();
    // Only for an appended package (headerLength != 0).
    WriteStatus writeTrailerOffset();
    WriteStatus writeHeaderAndToc();


private:
    // Name, then the stream by writeStream, then the TOC entry.
    EntryWriteResult writeEntryWith(std::string_view storedName, uint64_t originalSize, uint64_t streamSize,
                                    const std::function<bool()>& writeStream);
    bool writeBytes(const void* data, size_t size);
    bool reached(long start, size_t bytes) const;

    std::FILE* out_;
    uint32_t headerLength_;
    size_t entryCount_;
    std::vector<uint8_t> tocText_;
};

}  // namespace qv::package

#pragma once
// Reads a located package body entry by entry, in either layout. The layout
// is decided by the sizes: the compressed layout when bytes 3 and 4 are the
// marker bytes and header, TOC, names, compressed contents and trailer add up
// to the body's length exactly; else the stored layout when its sizes add up;
// else the package is damaged. Entries come whole into memory, two at a
// time at most, unpacked by the extraction engine's unpacker: for tests and
// tools that look at contents; programs extract through PackageUnpacker.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "package/EntryUnpacker.h"
#include "package/PackageFormat.h"
#include "package/PackageLocator.h"

namespace qv::package {

enum class ReadStatus { Ok, End, Damaged, ReadFailed, OutOfMemory };

struct PackageEntry {
    std::string name;
    // The content, in the reader's own buffer: valid until the second
    // next() after the one that gave it (so one entry can be written while
    // the following one is read).
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<uint8_t> content() const { return std::vector<uint8_t>(data, data + size); }
};

class PackageReader {
public:
    ReadStatus open(std::FILE* file, const PackageLocation& location);

    Layout layout() const { return layout_; }
    size_t entryCount() const { return toc_.size(); }
    // Bytes entry index takes in the body after its name: its compressed
    // size, or its size in the stored layout.
    uint64_t storedSize(size_t index) const { return index < toc_.size() ? toc_[index].storedSize : 0; }
    // The names of all entries, read ahead without moving past any entry.
    ReadStatus readNames(std::vector<std::string>& names);
    // Next entry in TOC order; End after the last one.
    ReadStatus next(PackageEntry& entry);
    // Moves past the next entry without reading it; End after the last one.
    ReadStatus skip();
    // Where each entry's stored bytes lie in the file (after its name).
    std::vector<EntrySpan> spans() const;
    // Content size of entry index as its TOC gives it.
    uint64_t entrySize(size_t index) const { return index < toc_.size() ? toc_[index].size : 0; }

    // Bytes behind the body's signature: all of them (trailer included), and
    // those read so far (count and TOC included).
    uint64_t totalBytes() const { return location_.bodyLength - kSignatureSize; }
    uint64_t consumedBytes() const { return position_ - kSignatureSize; }
    // After open() found the package damaged: the body bytes its table of
    // contents describes (as far as it could be read) and those present,
    // for the layout its marker bytes announce.
    uint64_t describedBytes() const { return described_; }
    uint64_t presentBytes() const { return present_; }

private:
    struct TocEntry {
        uint32_t nameLength;
        uint32_t size;
        uint32_t storedSize;  // bytes in the body: compressed size, or size when stored
    };
    bool readToc(uint64_t countOffset, size_t entrySize, bool compressed, uint64_t& bodyBytes);

    std::FILE* file_ = nullptr;
    PackageLocation location_;
    Layout layout_ = Layout::Stored;
    std::vector<TocEntry> toc_;
    size_t nextIndex_ = 0;
    uint64_t position_ = 0;  // offset within the body of the next byte to read
    EntryUnpacker unpacker_;
    std::vector<uint8_t> content_[2];  // used in turn, entry by entry
    int slot_ = 0;
    uint64_t described_ = 0, present_ = 0;
};

}  // namespace qv::package

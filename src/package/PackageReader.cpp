/*
 * Parses a package body's count and table of contents to settle its layout, then walks its entries
 * in TOC order. open() tries the compressed layout first, and only when the two marker bytes
 * follow the signature; it falls back to the stored layout. A layout is accepted only when its
 * header, TOC, names and stored contents add up exactly to the body length minus the trailer.
 * next() and skip() advance position_ and nextIndex_ together, while readNames() and spans() work
 * from the TOC without moving them. next() unpacks each entry through EntryUnpacker into one of
 * two buffers used in turn.
 */
#include "package/PackageReader.h"

#include <algorithm>
#include <array>
#include <new>

#include "package/BigEndian.h"

namespace qv::package {

// Reads the 2-byte big-endian count at countOffset, then that many records of entrySize bytes: a
// name-length byte, a 24-bit size and, when compressed, a 24-bit stored size at byte 4. bodyBytes
// is set even on failure, to as much as the TOC could describe, so open() can report it. Example:
// countOffset 6 and 3 records of 7 bytes, each with a 5-byte name and 100 stored bytes, give 8 +
// 21 + 3 × 105 = 344.
bool PackageReader::readToc(uint64_t countOffset, size_t entrySize, bool compressed, uint64_t& bodyBytes) {
    toc_.clear();
    const uint64_t length = location_.bodyLength;
    bodyBytes = countOffset + 2;
    // The count itself must lie inside the body before it is read.
    if (countOffset + 2 > length) return false;
    std::array<uint8_t, 2> count{};
    if (!readAt(file_, location_.bodyOffset + countOffset, count.data(), count.size())) return false;
    const size_t n = readBigEndian16(count.data());
    // n is at most 65535, so the product fits easily in 64 bits.
    const uint64_t tocBytes = static_cast<uint64_t>(n) * entrySize;
    bodyBytes = countOffset + 2 + tocBytes;
    if (countOffset + 2 + tocBytes > length) return false;
    std::vector<uint8_t> bytes(tocBytes);
    if (tocBytes > 0 && !readAt(file_, location_.bodyOffset + countOffset + 2, bytes.data(), bytes.size()))
        return false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = bytes.data() + i * entrySize;
        TocEntry entry{e[0], readBigEndian24(e + 1), 0};
        // In the stored layout the bytes in the body are the content itself.
        entry.storedSize = compressed ? readBigEndian24(e + 4) : entry.size;
        // After the TOC, each entry occupies its name followed by its stored bytes.
        bodyBytes += entry.nameLength + static_cast<uint64_t>(entry.storedSize);
        toc_.push_back(entry);
    }
    return true;
}

ReadStatus PackageReader::open(std::FILE* file, const PackageLocation& location) {
    file_ = file;
    location_ = location;
    nextIndex_ = 0;
    // The bytes from the signature through the last entry's content, leaving out the trailer.
    const uint64_t expected = location.bodyLength - location.trailerSize;
    if (location.bodyLength < kSignatureSize + location.trailerSize) return ReadStatus::Damaged;

    std::array<uint8_t, 2> markers{};
    // The markers are read only when the body is long enough to hold the compressed header.
    const bool hasMarkers = location.bodyLength >= kCompressedHeaderSize &&
                            readAt(file, location.bodyOffset + kSignatureSize, markers.data(), markers.size()) &&
                            markers[0] == kMarkerByte0 && markers[1] == kMarkerByte1;
    uint64_t bodyBytes = 0;
    present_ = expected;
    const bool compressedRead = hasMarkers && readToc(kCompressedCountOffset, kCompressedTocEntrySize, true, bodyBytes);
    // described_ follows the layout the markers announce: it is taken from the compressed attempt
    // here, or from the stored attempt further down when there are no markers.
    if (hasMarkers) described_ = bodyBytes;
    // Sizes must match exactly. A TOC that reads but sums to another length falls through to the
    // stored attempt, which clears toc_ and rereads from its own count offset.
    if (compressedRead && bodyBytes == expected) {
        layout_ = Layout::Compressed;
        // position_ starts at the first entry's name, just past the TOC.
        position_ = kCompressedHeaderSize + kCompressedTocEntrySize * toc_.size();
        return ReadStatus::Ok;
    }
    const bool storedRead = readToc(kStoredCountOffset, kStoredTocEntrySize, false, bodyBytes);
    if (!hasMarkers) described_ = bodyBytes;
    if (storedRead && bodyBytes == expected) {
        layout_ = Layout::Stored;
        position_ = kStoredHeaderSize + kStoredTocEntrySize * toc_.size();
        return ReadStatus::Ok;
    }
    // With neither layout accepted, entryCount() reports 0.
    toc_.clear();
    // ferror separates an I/O failure from sizes that do not add up.
    return std::ferror(file) ? ReadStatus::ReadFailed : ReadStatus::Damaged;
}

std::vector<EntrySpan> PackageReader::spans() const {
    std::vector<EntrySpan> spans;
    // Offsets here are absolute in the file. Example: with data starting at H, names of 3 and 4
    // bytes and stored sizes 10 and 20, the spans start at H+3 and H+17.
    uint64_t offset = location_.bodyOffset + (layout_ == Layout::Compressed
                                                  ? kCompressedHeaderSize + kCompressedTocEntrySize * toc_.size()
                                                  : kStoredHeaderSize + kStoredTocEntrySize * toc_.size());
    for (const TocEntry& entry : toc_) {
        offset += entry.nameLength;
        spans.push_back({offset, entry.storedSize, entry.size});
        offset += entry.storedSize;
    }
    return spans;
}

// Names are read from the next unread entry onward, stepping a local offset by name plus stored
// bytes, so position_ and nextIndex_ stay as they were.
ReadStatus PackageReader::readNames(std::vector<std::string>& names) {
    names.clear();
    uint64_t offset = position_;
    for (size_t i = nextIndex_; i < toc_.size(); ++i) {
        std::string name(toc_[i].nameLength, '\0');
        if (!name.empty() && !readAt(file_, location_.bodyOffset + offset, name.data(), name.size()))
            return ReadStatus::ReadFailed;
        names.push_back(std::move(name));
        offset += toc_[i].nameLength + static_cast<uint64_t>(toc_[i].storedSize);
    }
    return ReadStatus::Ok;
}

ReadStatus PackageReader::skip() {
    if (nextIndex_ >= toc_.size()) return ReadStatus::End;
    const TocEntry& toc = toc_[nextIndex_];
    // Moves past the entry without reading it or checking it against the body's length.
    position_ += toc.nameLength + static_cast<uint64_t>(toc.storedSize);
    ++nextIndex_;
    return ReadStatus::Ok;
}

// Through the extraction engine's own unpacker, into memory.
ReadStatus PackageReader::next(PackageEntry& entry) {
    if (nextIndex_ >= toc_.size()) return ReadStatus::End;
    const TocEntry& toc = toc_[nextIndex_];
    const uint64_t bytes = toc.nameLength + static_cast<uint64_t>(toc.storedSize);
    // The name and stored bytes must end before the trailer starts.
    if (position_ + bytes > location_.bodyLength - location_.trailerSize) return ReadStatus::Damaged;
    entry.name.assign(toc.nameLength, '\0');
    if (toc.nameLength > 0 && !readAt(file_, location_.bodyOffset + position_, entry.name.data(), toc.nameLength))
        return ReadStatus::ReadFailed;
    // The span's offset is taken before position_ moves past the entry. Because of that, the
    // reader has already passed the entry even when the unpacking that follows fails.
    const EntrySpan span{location_.bodyOffset + position_ + toc.nameLength, toc.storedSize, toc.size};
    position_ += bytes;
    ++nextIndex_;

    // The slot alternates 0 and 1, so the buffer handed out by the previous next() is left
    // untouched. The first entry goes into slot 1.
    slot_ = 1 - slot_;
    std::vector<uint8_t>& content = content_[slot_];
    content.clear();
    try {
        content.reserve(toc.size);  // at most 16 MiB: the three bytes that record it
    } catch (const std::bad_alloc&) {
        return ReadStatus::OutOfMemory;
    }
    // Appends each unpacked piece to the buffer and answers true for every piece.
    const auto keep = [&content](const uint8_t* data, size_t size) {
        content.insert(content.end(), data, data + size);
        return true;
    };
    switch (unpacker_.unpack(fileno(file_), span, layout_ == Layout::Compressed, keep, StopToken())) {
        case UnpackStatus::Ok:
            entry.data = content.data();
            entry.size = content.size();
            return ReadStatus::Ok;
        case UnpackStatus::ReadFailed: return ReadStatus::ReadFailed;
        case UnpackStatus::OutOfMemory: return ReadStatus::OutOfMemory;
        // Any other unpacker status counts as a damaged entry.
        default: return ReadStatus::Damaged;
    }
}

}  // namespace qv::package

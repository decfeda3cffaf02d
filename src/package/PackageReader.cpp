#include "package/PackageReader.h"

#include <algorithm>
#include <array>
#include <new>

#include "package/BigEndian.h"

namespace qv::package {

bool PackageReader::readToc(uint64_t countOffset, size_t entrySize, bool compressed, uint64_t& bodyBytes) {
    toc_.clear();
    const uint64_t length = location_.bodyLength;
    bodyBytes = countOffset + 2;
    if (countOffset + 2 > length) return false;
    std::array<uint8_t, 2> count{};
    if (!readAt(file_, location_.bodyOffset + countOffset, count.data(), count.size())) return false;
    const size_t n = readBigEndian16(count.data());
    const uint64_t tocBytes = static_cast<uint64_t>(n) * entrySize;
    bodyBytes = countOffset + 2 + tocBytes;
    if (countOffset + 2 + tocBytes > length) return false;
    std::vector<uint8_t> bytes(tocBytes);
    if (tocBytes > 0 && !readAt(file_, location_.bodyOffset + countOffset + 2, bytes.data(), bytes.size()))
        return false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = bytes.data() + i * entrySize;
        TocEntry entry{e[0], readBigEndian24(e + 1), 0};
        entry.storedSize = compressed ? readBigEndian24(e + 4) : entry.size;
        bodyBytes += entry.nameLength + static_cast<uint64_t>(entry.storedSize);
        toc_.push_back(entry);
    }
    return true;
}

ReadStatus PackageReader::open(std::FILE* file, const PackageLocation& location) {
    file_ = file;
    location_ = location;
    nextIndex_ = 0;
    filePosition_ = UINT64_MAX;
    const uint64_t expected = location.bodyLength - location.trailerSize;
    if (location.bodyLength < kSignatureSize + location.trailerSize) return ReadStatus::Damaged;

    std::array<uint8_t, 2> markers{};
    const bool hasMarkers = location.bodyLength >= kCompressedHeaderSize &&
                            readAt(file, location.bodyOffset + kSignatureSize, markers.data(), markers.size()) &&
                            markers[0] == kMarkerByte0 && markers[1] == kMarkerByte1;
    uint64_t bodyBytes = 0;
    present_ = expected;
    const bool compressedRead = hasMarkers && readToc(kCompressedCountOffset, kCompressedTocEntrySize, true, bodyBytes);
    if (hasMarkers) described_ = bodyBytes;
    if (compressedRead && bodyBytes == expected) {
        layout_ = Layout::Compressed;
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
    toc_.clear();
    return std::ferror(file) ? ReadStatus::ReadFailed : ReadStatus::Damaged;
}

std::vector<EntrySpan> PackageReader::spans() const {
    std::vector<EntrySpan> spans;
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

ReadStatus PackageReader::readNames(std::vector<std::string>& names) {
    names.clear();
    filePosition_ = UINT64_MAX;  // the names are read from all over the body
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
    position_ += toc.nameLength + static_cast<uint64_t>(toc.storedSize);
    ++nextIndex_;
    return ReadStatus::Ok;
}

bool PackageReader::GrowBuffer::reserve(size_t size) {
    if (size <= capacity_ && bytes_) return true;
    const size_t capacity = std::max<size_t>(size, 1);
    bytes_.reset(new (std::nothrow) uint8_t[capacity]);  // not value-initialised: no zero fill
    capacity_ = bytes_ ? capacity : 0;
    return bytes_ != nullptr;
}

// Entries are read one after the other: the file is only repositioned
// when something else moved it (reading the names ahead, a skipped entry).
bool PackageReader::readSequential(uint64_t offset, void* buffer, size_t size) {
    if (offset != filePosition_ && fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
        filePosition_ = UINT64_MAX;
        return false;
    }
    const bool read = std::fread(buffer, 1, size, file_) == size;
    filePosition_ = read ? offset + size : UINT64_MAX;
    return read;
}

ReadStatus PackageReader::next(PackageEntry& entry) {
    if (nextIndex_ >= toc_.size()) return ReadStatus::End;
    const TocEntry& toc = toc_[nextIndex_];
    const uint64_t bytes = toc.nameLength + static_cast<uint64_t>(toc.storedSize);
    if (position_ + bytes > location_.bodyLength - location_.trailerSize) return ReadStatus::Damaged;

    slot_ = 1 - slot_;
    GrowBuffer& raw = raw_[slot_];
    if (!raw.reserve(static_cast<size_t>(bytes))) return ReadStatus::OutOfMemory;
    if (bytes > 0 && !readSequential(location_.bodyOffset + position_, raw.data(), static_cast<size_t>(bytes)))
        return ReadStatus::ReadFailed;
    position_ += bytes;
    ++nextIndex_;

    entry.name.assign(reinterpret_cast<const char*>(raw.data()), toc.nameLength);
    const uint8_t* stored = raw.data() + toc.nameLength;
    if (layout_ == Layout::Stored) {
        entry.data = stored;
        entry.size = toc.size;
        return ReadStatus::Ok;
    }
    // Inflated straight from the bytes read.
    GrowBuffer& out = inflated_[slot_];
    if (!out.reserve(toc.size)) return ReadStatus::OutOfMemory;
    switch (inflater_.inflate(stored, toc.storedSize, out.data(), toc.size)) {
        case InflateStatus::Ok:
            entry.data = out.data();
            entry.size = toc.size;
            return ReadStatus::Ok;
        case InflateStatus::OutOfMemory: return ReadStatus::OutOfMemory;
        case InflateStatus::Damaged: break;
    }
    return ReadStatus::Damaged;
}

}  // namespace qv::package

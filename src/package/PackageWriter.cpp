/*
 * Writes a package body in the compressed layout to an open FILE, keeping the header and TOC text
 * in memory until the end. The calls go in order: writePlaceholder reserves space at headerLength
 * with spaces, each write*Entry appends a name and its compressed stream and adds a 7-byte TOC
 * record, the trailer calls append the signature and the 24-bit header offset, and
 * writeHeaderAndToc seeks back to overwrite the placeholder before returning to the end. The
 * placeholder is sized from entryCount, so the TOC text matches it only when that many entries
 * have been added.
 */
#include "package/PackageWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "package/BigEndian.h"
#include "package/PackageFormat.h"

namespace qv::package {

PackageWriter::PackageWriter(std::FILE* out, uint32_t headerLength, size_t entryCount)
    : out_(out), headerLength_(headerLength), entryCount_(entryCount) {
    tocText_.assign(kSignature.begin(), kSignature.end());
    tocText_.push_back(kMarkerByte0);
    tocText_.push_back(kMarkerByte1);
    // The count is stored in 16 bits. It is checked against kMaxEntryCount in writePlaceholder,
    // before any byte is written.
    appendBigEndian16(tocText_, static_cast<uint32_t>(entryCount));
}

// Whether the file holds at least bytes bytes from offset start on.
bool PackageWriter::reached(long start, size_t bytes) const {
    struct stat info {};
    // A negative start, as ftell gives on failure, or a failed fstat reads as not reached.
    return start >= 0 && fstat(fileno(out_), &info) == 0 &&
           static_cast<uint64_t>(info.st_size) >= static_cast<uint64_t>(start) + bytes;
}

// Each write reaches the file before it counts as done, so a full disk is
// reported by the step that met it.
bool PackageWriter::writeBytes(const void* data, size_t size) {
    if (size > 0 && std::fwrite(data, 1, size, out_) != size) return false;
    return std::fflush(out_) == 0;
}

WriteStatus PackageWriter::writePlaceholder() {
    if (entryCount_ > kMaxEntryCount) return WriteStatus::SizeTooLarge;
    // Example: 3 entries reserve kCompressedHeaderSize + 3 × kCompressedTocEntrySize spaces.
    const std::vector<uint8_t> blanks(kCompressedHeaderSize + kCompressedTocEntrySize * entryCount_, 0x20);
    if (std::fseek(out_, static_cast<long>(headerLength_), SEEK_SET) != 0) return WriteStatus::WriteFailed;
    return writeBytes(blanks.data(), blanks.size()) ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

EntryWriteResult PackageWriter::writeEntry(std::string_view storedName,
                                           const std::vector<uint8_t>& content) {
    // Checked before compressing, so an entry that cannot be written is not compressed first.
    // writeEntryWith repeats these checks for its other callers.
    if (storedName.size() > kMaxNameLength) return {WriteStatus::NameTooLong, 0};
    if (content.size() > kMaxThreeByteValue) return {WriteStatus::SizeTooLarge, 0};
    CompressResult compressed = compressEntry(content);
    if (compressed.status == CompressStatus::OutOfMemory) return {WriteStatus::OutOfMemory, 0};
    if (compressed.status != CompressStatus::Ok) return {WriteStatus::CompressFailed, 0};
    return writeCompressedEntry(storedName, content.size(), compressed.bytes);
}

EntryWriteResult PackageWriter::writeCompressedEntry(std::string_view storedName, uint64_t originalSize,
                                                     const std::vector<uint8_t>& stream) {
    return writeEntryWith(storedName, originalSize, stream.size(), [&] {
        return stream.empty() || std::fwrite(stream.data(), 1, stream.size(), out_) == stream.size();
    });
}

EntryWriteResult PackageWriter::writeSpilledEntry(std::string_view storedName, uint64_t originalSize,
                                                  std::FILE* stream, uint64_t streamSize) {
    return writeEntryWith(storedName, originalSize, streamSize, [&] {
        constexpr size_t kPiece = 256 * 1024;
        // One buffer of at most 256 KiB is reused while the stream is read from its current
        // position. Example: a 600 KiB stream is copied as 256, 256 and 88 KiB.
        std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(kPiece, streamSize)));
        for (uint64_t left = streamSize; left > 0;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, left));
            if (std::fread(piece.data(), 1, n, stream) != n || std::fwrite(piece.data(), 1, n, out_) != n) return false;
            left -= n;
        }
        return true;
    });
}

EntryWriteResult PackageWriter::writeEntryWith(std::string_view storedName, uint64_t originalSize,
                                               uint64_t streamSize, const std::function<bool()>& writeStream) {
    if (storedName.size() > kMaxNameLength) return {WriteStatus::NameTooLong, 0};
    if (originalSize > kMaxThreeByteValue) return {WriteStatus::SizeTooLarge, 0};
    // The stream size is returned even on failure.
    const size_t c = static_cast<size_t>(streamSize);
    // Name and stream reach the file together; when that fails, the file's
    // length tells whether the name got there.
    const long start = std::ftell(out_);
    const bool nameWritten = std::fwrite(storedName.data(), 1, storedName.size(), out_) == storedName.size();
    // Too large a stream is found after the name was handed to fwrite. Flushing first lets the
    // file's length tell whether the name reached it: SizeTooLarge if it did, NameWriteFailed if
    // not.
    if (c > kMaxThreeByteValue) {
        std::fflush(out_);
        return {nameWritten && reached(start, storedName.size()) ? WriteStatus::SizeTooLarge
                                                                 : WriteStatus::NameWriteFailed, c};
    }
    // A single flush covers both the name and the stream.
    if (!nameWritten || !writeStream() || std::fflush(out_) != 0)
        return {reached(start, storedName.size()) ? WriteStatus::WriteFailed : WriteStatus::NameWriteFailed, c};

    // The record is added only once the entry is in the file: name length, original size, then
    // stream size, each big-endian.
    tocText_.push_back(static_cast<uint8_t>(storedName.size()));
    appendBigEndian24(tocText_, static_cast<uint32_t>(originalSize));
    appendBigEndian24(tocText_, static_cast<uint32_t>(c));
    return {WriteStatus::Ok, c};
}

WriteStatus PackageWriter::writeTrailerSignature() {
    return writeBytes(kSignature.data(), kSignature.size()) ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

WriteStatus PackageWriter::writeTrailerOffset() {
    // The header's offset must fit the trailer's three bytes.
    if (headerLength_ > kMaxThreeByteValue) return WriteStatus::SizeTooLarge;
    std::vector<uint8_t> offset;
    appendBigEndian24(offset, headerLength_);
    return writeBytes(offset.data(), offset.size()) ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

WriteStatus PackageWriter::writeHeaderAndToc() {
    // Buffered entry bytes go out before the seek back to the placeholder.
    if (std::fflush(out_) != 0) return WriteStatus::WriteFailed;
    if (std::fseek(out_, static_cast<long>(headerLength_), SEEK_SET) != 0) return WriteStatus::WriteFailed;
    if (!writeBytes(tocText_.data(), tocText_.size())) return WriteStatus::WriteFailed;
    if (std::fflush(out_) != 0) return WriteStatus::WriteFailed;
    // Returning to the end lets later writes append rather than overwrite.
    return std::fseek(out_, 0, SEEK_END) == 0 ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

}  // namespace qv::package

// Bytes of the compressed layout as the creator writes them: header, TOC, entries, trailers, placeholder.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <memory>

#include "package/EntryCompressor.h"
#include "package/PackageWriter.h"
#include "support/TempDir.h"
#include "platform/FileHandle.h"

namespace {

using qv::package::PackageWriter;
using qv::package::WriteStatus;
using Bytes = std::vector<uint8_t>;

// Flushes first so that buffered writes are counted by ftell, then reads the whole file from its
// start, leaving the position at its end.
Bytes contentsOf(std::FILE* f) {
    std::fflush(f);
    std::fseek(f, 0, SEEK_END);
    Bytes out(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
    return out;
}

// compressBound sizes the buffer for the worst case; compress sets len to the bytes it actually
// wrote, and the buffer is cut to that.
Bytes zlibCompress(const Bytes& in) {
    uLongf len = compressBound(in.size());
    Bytes out(len);
    compress(out.data(), &len, in.data(), in.size());
    out.resize(len);
    return out;
}

TEST(PackageWriterTest, CompanionPackageHasHeaderTocEntriesAndTrailer) {
    qv::FileHandle f(std::tmpfile());
    const Bytes script{'[', 'Q', ']'};
    const Bytes empty;
    // A package at offset 0 with two entries.
    PackageWriter writer(f.get(), 0, 2);
    ASSERT_EQ(writer.writePlaceholder(), WriteStatus::Ok);
    // The placeholder reserves the 7-byte header plus 7 TOC bytes for each of the 2 entries, all
    // of them spaces, for writeHeaderAndToc to fill in.
    EXPECT_EQ(contentsOf(f.get()), Bytes(7 + 14, 0x20));
    // Stdio needs a positioning call between the reads in contentsOf and the writes that follow.
    std::fseek(f.get(), 0, SEEK_END);
    const auto first = writer.writeEntry("MENU.DEF", script);
    const auto second = writer.writeEntry("E", empty);
    ASSERT_EQ(first.status, WriteStatus::Ok);
    ASSERT_EQ(second.status, WriteStatus::Ok);
    ASSERT_EQ(writer.writeTrailerSignature(), WriteStatus::Ok);
    ASSERT_EQ(writer.writeHeaderAndToc(), WriteStatus::Ok);

    const Bytes c1 = zlibCompress(script), c2 = zlibCompress(empty);
    // The header ends with the entry count, 2, in two bytes. Each TOC entry is a one-byte name
    // length, a three-byte size and a three-byte compressed size: 8, 3 and c1's size for MENU.DEF,
    // then 1, 0 and c2's size for E.
    Bytes expected{'q', 'v', 'Z', 0, 1, 0, 2,
                   8, 0, 0, 3, 0, 0, static_cast<uint8_t>(c1.size()),
                   1, 0, 0, 0, 0, 0, static_cast<uint8_t>(c2.size())};
    // After the TOC, each name is followed by its compressed bytes.
    expected.insert(expected.end(), {'M', 'E', 'N', 'U', '.', 'D', 'E', 'F'});
    expected.insert(expected.end(), c1.begin(), c1.end());
    expected.push_back('E');
    expected.insert(expected.end(), c2.begin(), c2.end());
    // The trailer here is the signature alone, with no offset written.
    expected.insert(expected.end(), {'q', 'v', 'Z'});
    EXPECT_EQ(contentsOf(f.get()), expected);
    EXPECT_EQ(second.compressedSize, 8u);  // the empty zlib stream
}

struct OffsetCase {
    uint32_t headerLength;
    std::array<uint8_t, 3> bytes;
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << "header of " << c.headerLength << " bytes"; }

class TrailerOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(TrailerOffsetTest, AppendedTrailerRecordsTheHeaderLength) {
    const OffsetCase c = GetParam();
    qv::FileHandle f(std::tmpfile());
    // Stands for an executable to which the package is appended.
    const Bytes executable = qv::test::noiseBytes(c.headerLength);
    std::fwrite(executable.data(), 1, executable.size(), f.get());
    PackageWriter writer(f.get(), c.headerLength, 0);
    ASSERT_EQ(writer.writePlaceholder(), WriteStatus::Ok);
    ASSERT_EQ(writer.writeTrailerSignature(), WriteStatus::Ok);
    ASSERT_EQ(writer.writeTrailerOffset(), WriteStatus::Ok);
    ASSERT_EQ(writer.writeHeaderAndToc(), WriteStatus::Ok);
    const Bytes all = contentsOf(f.get());
    // The header length, plus the 7-byte header with no TOC for zero entries, plus a 6-byte
    // trailer.
    ASSERT_EQ(all.size(), c.headerLength + 7u + 6u);
    EXPECT_TRUE(std::equal(executable.begin(), executable.end(), all.begin()));
    EXPECT_EQ(Bytes(all.begin() + c.headerLength, all.begin() + c.headerLength + 7),
              (Bytes{'q', 'v', 'Z', 0, 1, 0, 0}));
    // The last three bytes hold the header length, most significant first: 90112 is 0x016000,
    // giving 01 60 00.
    EXPECT_EQ(Bytes(all.end() - 6, all.end()), (Bytes{'q', 'v', 'Z', c.bytes[0], c.bytes[1], c.bytes[2]}));
}

INSTANTIATE_TEST_SUITE_P(Offsets, TrailerOffsetTest,
                         testing::Values(OffsetCase{90112, {0x01, 0x60, 0x00}}, OffsetCase{65535, {0x00, 0xFF, 0xFF}},
                                         OffsetCase{131071, {0x01, 0xFF, 0xFF}}, OffsetCase{1, {0, 0, 1}}));

TEST(PackageWriterTest, RefusesWhatTheFieldsCannotHold) {
    qv::FileHandle f(std::tmpfile());
    PackageWriter writer(f.get(), 0, 1);
    // A 256-byte name is one past what a one-byte length holds, and 0x1000000 is one past the
    // three-byte size field.
    EXPECT_EQ(writer.writeEntry(std::string(256, 'N'), Bytes{1}).status, WriteStatus::NameTooLong);
    EXPECT_EQ(writer.writeEntry("BIG", Bytes(0x1000000)).status, WriteStatus::SizeTooLarge);
    // Noise just below the limit grows past three bytes when compressed.
    EXPECT_EQ(writer.writeEntry("NOISE", qv::test::noiseBytes(0xFFFFFF)).status, WriteStatus::SizeTooLarge);
    PackageWriter tooMany(f.get(), 0, 65536);
    // 65536 entries is one more than a two-byte count holds.
    EXPECT_EQ(tooMany.writePlaceholder(), WriteStatus::SizeTooLarge);
    PackageWriter farOffset(f.get(), 0x1000000, 0);
    // An offset of 0x1000000 needs a fourth byte.
    EXPECT_EQ(farOffset.writeTrailerOffset(), WriteStatus::SizeTooLarge);
}

TEST(PackageWriterTest, CompressionBufferCapacityRoundsToEven) {
    // The expected values equal 1.01 times the size plus 12, with an exact half going to the even
    // neighbour: 1000 gives 1022, and 50 gives 62.5, so 62.
    EXPECT_EQ(qv::package::compressBufferCapacity(0), 12u);
    EXPECT_EQ(qv::package::compressBufferCapacity(1000), 1022u);
    EXPECT_EQ(qv::package::compressBufferCapacity(50), 62u);    // 62.5 goes to 62
    EXPECT_EQ(qv::package::compressBufferCapacity(150), 164u);  // 163.5 goes to 164
}

}  // namespace

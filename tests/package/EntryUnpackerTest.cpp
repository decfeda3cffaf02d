// One entry unpacked into a file, in one piece, streamed or copied: exact bytes, damage caught on every path, memory within the one-piece limit.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>

#include "package/EntryUnpacker.h"
#include "platform/FileHandle.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

namespace {

using qv::package::EntrySpan;
using qv::package::EntryUnpacker;
using qv::package::UnpackStatus;
using Bytes = std::vector<uint8_t>;
constexpr size_t kLimit = EntryUnpacker::kWholeEntryLimit;

Bytes pattern(size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>((i % 100) * 7 + i / 65536);
    return out;
}

Bytes deflated(const Bytes& content) {
    Bytes stream(compressBound(content.size()));
    uLongf size = stream.size();
    if (compress2(stream.data(), &size, content.data(), content.size(), 6) != Z_OK) std::abort();
    stream.resize(size);
    return stream;
}

struct EntryCase {
    std::string name;
    std::function<Bytes()> content;
    bool compressed;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryUnpackerTest : public testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        content = GetParam().content();
        stored = GetParam().compressed ? deflated(content) : content;
        // Some bytes before the entry, as in a package.
        Bytes file(100 + stored.size(), 0xEE);
        std::copy(stored.begin(), stored.end(), file.begin() + 100);
        package = qv::openRegularFile(dir.write("p.qvz", file));
        ASSERT_TRUE(package);
        span = {100, static_cast<uint32_t>(stored.size()), static_cast<uint32_t>(content.size())};
    }
    UnpackStatus unpack(const EntrySpan& entry) {
        const std::string out = (dir.path() / "out").string();
        std::remove(out.c_str());
        qv::FileHandle file(std::fopen(out.c_str(), "wb"));
        const UnpackStatus status = unpacker.unpack(fileno(package.get()), entry, GetParam().compressed,
                                                    fileno(file.get()), qv::StopToken::onFlag(stop));
        return status;
    }
    Bytes written() const { return qv::test::readFile(dir.path() / "out"); }

    qv::test::TempDir dir;
    Bytes content, stored;
    qv::FileHandle package;
    EntrySpan span;
    EntryUnpacker unpacker;
    std::atomic<bool> stop{false};
};

TEST_P(EntryUnpackerTest, WritesTheContentExactly) {
    ASSERT_EQ(unpack(span), UnpackStatus::Ok);
    EXPECT_TRUE(written() == content) << written().size() << " bytes written of " << content.size();
    // The same unpacker serves the next entry (its buffer and stream reused).
    ASSERT_EQ(unpack(span), UnpackStatus::Ok);
    EXPECT_TRUE(written() == content);
}

TEST_P(EntryUnpackerTest, DamageIsCaught) {
    EntrySpan cut = span;
    --cut.storedSize;
    EntrySpan shorter = span;
    --shorter.size;
    EntrySpan longer = span;
    ++longer.size;
    EXPECT_EQ(unpack(cut), UnpackStatus::Damaged) << "stored bytes one short";
    EXPECT_EQ(unpack(shorter), UnpackStatus::Damaged) << "recorded size one short";
    EXPECT_EQ(unpack(longer), UnpackStatus::Damaged) << "recorded size one over";
    if (GetParam().compressed) {
        EntrySpan flipped = span;
        flipped.offset = 0;  // starts in the bytes before the entry
        EXPECT_EQ(unpack(flipped), UnpackStatus::Damaged) << "not the entry's stream";
    }
}

TEST_P(EntryUnpackerTest, AStopEndsALargeEntry) {
    stop = true;
    const UnpackStatus status = unpack(span);
    // An entry in one piece is done at once; larger ones end at their next piece.
    if (GetParam().compressed && span.size + span.storedSize <= kLimit) EXPECT_EQ(status, UnpackStatus::Ok);
    else EXPECT_EQ(status, UnpackStatus::Stopped);
}

// The peak stays within the one-piece limit, whatever the entry's size; the
// mebibyte over it is the decompressors, the file's buffer and the fork's
// own share (about 0.4 MiB for an empty body).
TEST_P(EntryUnpackerTest, MemoryStaysWithinTheLimit) {
    const int64_t growth = qv::test::peakGrowthKiB([&] { return unpack(span) == UnpackStatus::Ok; });
    if (growth == qv::test::kNoFigure) GTEST_SKIP() << "no memory figure in a sanitizer build";
    ASSERT_GE(growth, 0) << "the unpacking failed";
    EXPECT_LT(growth, static_cast<int64_t>(kLimit / 1024 + 1024));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryUnpackerTest,
    testing::Values(EntryCase{"small_text", [] { return pattern(1000); }, true},
                    EntryCase{"compressible_just_within_the_limit", [] { return pattern(kLimit - (256 << 10)); }, true},
                    EntryCase{"noise_within_the_limit", [] { return qv::test::noiseBytes(kLimit / 2 - 4096, 3); }, true},
                    EntryCase{"noise_over_the_limit", [] { return qv::test::noiseBytes(kLimit / 2 + 4096, 4); }, true},
                    EntryCase{"compressible_largest_entry", [] { return pattern(0xFFFFFF); }, true},
                    EntryCase{"stored_over_a_piece", [] { return qv::test::noiseBytes(600 << 10, 5); }, false}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

}  // namespace

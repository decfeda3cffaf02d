// Streamed compression gives exactly the bytes of zlib's one-shot compress.
#include <gtest/gtest.h>

#include <cstdio>

#include "package/EntryCompressor.h"
#include "package/StreamCompressor.h"
#include "platform/FileHandle.h"
#include "support/TempDir.h"

namespace {

using qv::package::StreamCompressor;
using Bytes = std::vector<uint8_t>;

// name becomes the instantiated test's name and is what PrintTo shows.
struct Content {
    const char* name;
    Bytes bytes;
};
void PrintTo(const Content& c, std::ostream* os) { *os << c.name; }

Bytes mixed(size_t size) {
    Bytes out = qv::test::noiseBytes(size, 3);
    // Every third byte is replaced by i/1000 cut to eight bits, so these bytes repeat in long runs
    // among the noise.
    for (size_t i = 0; i < size; i += 3) out[i] = static_cast<uint8_t>(i / 1000);  // partly compressible
    return out;
}

class StreamCompressorTest : public testing::TestWithParam<Content> {};

TEST_P(StreamCompressorTest, SameBytesAsOneShotCompress) {
    const Bytes& content = GetParam().bytes;
    qv::FileHandle file(std::tmpfile());
    // Empty content writes nothing, so fwrite never receives an empty vector's data().
    if (!content.empty()) std::fwrite(content.data(), 1, content.size(), file.get());
    std::rewind(file.get());
    StreamCompressor compressor;
    Bytes streamed;
    // Twice through one state: a reset state gives the same bytes again.
    for (int round = 0; round < 2; ++round) {
        std::rewind(file.get());
        // The file is rewound each round so that the compressor reads from its start; the
        // compressor and its output buffer are reused, so matching again in round 1 shows that
        // reused state gives the same bytes.
        ASSERT_EQ(compressor.compress(file.get(), content.size(), streamed), StreamCompressor::Status::Ok);
        const qv::package::CompressResult oneShot = qv::package::compressEntry(content);
        ASSERT_EQ(oneShot.status, qv::package::CompressStatus::Ok);
        EXPECT_EQ(streamed, oneShot.bytes) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, StreamCompressorTest,
    testing::Values(Content{"empty", {}}, Content{"one_byte", {42}}, Content{"text", Bytes(300000, 'a')},
                    Content{"noise_5_MiB", qv::test::noiseBytes(5 << 20)}, Content{"mixed_3_MiB", mixed(3 << 20)},
                    Content{"zeros_16_MiB_minus_1", Bytes(0xFFFFFF, 0)},
                    Content{"piece_boundary", mixed(256 * 1024 + 1)}),
    [](const testing::TestParamInfo<Content>& info) { return std::string(info.param.name); });

TEST(StreamCompressorReadTest, AFileShorterThanItsSizeIsAReadFailure) {
    const Bytes content = qv::test::noiseBytes(3000, 9);
    qv::FileHandle file(std::tmpfile());
    std::fwrite(content.data(), 1, content.size(), file.get());
    std::rewind(file.get());
    StreamCompressor compressor;
    Bytes out;
    // The file holds 3000 bytes but 3001 are asked for, so the read comes up short.
    EXPECT_EQ(compressor.compress(file.get(), content.size() + 1, out), StreamCompressor::Status::ReadFailed);
}

}  // namespace

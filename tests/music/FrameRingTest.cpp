// The lock-free frame ring: order and counts kept across the wrap-around, and a full ring refuses what does not fit.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "music/FrameRing.h"

namespace {

using qv::music::FrameRing;

std::vector<float> frames(size_t count, float first) {
    std::vector<float> out;
    for (size_t i = 0; i < count; ++i) out.insert(out.end(), {first + i, -(first + i)});
    return out;
}

TEST(FrameRingTest, PiecesCrossingTheEndComeOutInOrder) {
    FrameRing ring(5);
    float next = 0;
    float expected = 0;
    // Writes of 3 and reads of 2 and 4 walk the ends of the ring through
    // every position.
    for (int round = 0; round < 20; ++round) {
        const size_t room = ring.space();
        const std::vector<float> in = frames(3, next);
        const size_t written = ring.write(in.data(), 3);
        EXPECT_EQ(written, std::min<size_t>(3, room));
        next += static_cast<float>(written);
        EXPECT_EQ(ring.available() + ring.space(), ring.capacity());
        std::vector<float> out(8, 0.0f);
        const size_t want = round % 2 ? 4 : 2;
        const size_t read = ring.read(out.data(), want);
        for (size_t i = 0; i < read; ++i, ++expected) {
            EXPECT_EQ(out[i * 2], expected);
            EXPECT_EQ(out[i * 2 + 1], -expected);
        }
    }
    EXPECT_GT(expected, 20.0f);  // the ring went round several times
}

TEST(FrameRingTest, AFullRingTakesNothingMoreAndAnEmptyOneGivesNothing) {
    FrameRing ring(4);
    const std::vector<float> in = frames(6, 1);
    EXPECT_EQ(ring.write(in.data(), 6), 4u);
    EXPECT_EQ(ring.write(in.data(), 1), 0u);
    std::vector<float> out(12);
    EXPECT_EQ(ring.read(out.data(), 6), 4u);
    EXPECT_EQ(ring.read(out.data(), 1), 0u);
    EXPECT_EQ(out[6], 4.0f);
}

// One writer thread, one reader thread, as the decoder and the callback.
TEST(FrameRingTest, AWriterAndAReaderOnTwoThreadsLoseNothing) {
    FrameRing ring(37);
    constexpr size_t kTotal = 200000;
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < kTotal) {
            const std::vector<float> in = frames(std::min<size_t>(11, kTotal - sent), static_cast<float>(sent));
            sent += ring.write(in.data(), in.size() / 2);
            if (ring.space() == 0) std::this_thread::yield();
        }
    });
    size_t received = 0;
    bool inOrder = true;
    std::vector<float> out(26);
    while (received < kTotal) {
        const size_t n = ring.read(out.data(), 13);
        for (size_t i = 0; i < n; ++i, ++received) inOrder = inOrder && out[i * 2] == static_cast<float>(received);
        if (n == 0) std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(inOrder);
}

}  // namespace

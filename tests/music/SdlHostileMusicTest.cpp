// The real sound layer on SDL's disk driver given hostile music: files refused or played safely, in bounded memory.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <thread>

#include "music/Module1.h"
#include "music/ModuleRenderer.h"
#include "music/SdlSoundLayer.h"
#include "support/SdlSoundLayerFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::music::SdlSoundLayer;
using qv::test::SdlSoundLayerTest;
using qv::test::tinyModule;
using qv::test::writeSine;

std::vector<uint8_t> wavFile(uint32_t rate, uint16_t format, uint16_t bits, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const uint16_t channels = 1, align = static_cast<uint16_t>(channels * bits / 8);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(format, 2), put(channels, 2), put(rate, 4), put(rate * align, 4), put(align, 2), put(bits, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> pcm16(size_t frames) {
    std::vector<uint8_t> data(frames * 2);
    for (size_t i = 0; i < frames; ++i) data[i * 2 + 1] = static_cast<uint8_t>(i % 2 ? 0x40 : 0xC0);
    return data;
}

// Floats that are NaN, infinite or far beyond full scale, with some sound.
std::vector<uint8_t> wildFloats(size_t frames) {
    const float values[] = {std::nanf(""), INFINITY, -INFINITY, 13100.0f, -13100.0f, 0.5f, -0.5f};
    std::vector<uint8_t> data(frames * sizeof(float));
    for (size_t i = 0; i < frames; ++i) std::memcpy(&data[i * sizeof(float)], &values[i % 7], sizeof(float));
    return data;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* file;
    bool module;
    bool plays;
};
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostileMusicTest : public SdlSoundLayerTest, public testing::WithParamInterface<Hostile> {};

// Refused or played as the row says, without memory
// growing, and never a sample that is not finite or beyond full scale.
TEST_P(HostileMusicTest, RefusedOrPlayedSafely) {
    const fs::path file = dir.path() / GetParam().file;
    GetParam().make(file);
    SdlSoundLayer layer;
    ASSERT_TRUE(layer.init());
    const long peakBefore = peakKiB();
    int handle = 0;
    if (GetParam().module) {
        handle = layer.songLoad(file.string());
        if (handle) {
            layer.songSetMasterVolume(handle, 256);
            layer.songPlay(handle);
        }
    } else {
        handle = layer.streamOpen(file.string());
        if (handle) {
            const int channel = layer.streamPlayPaused(handle);
            layer.setVolume(channel, 255);
            layer.setPaused(channel, false);
        }
    }
    EXPECT_EQ(handle != 0, GetParam().plays);
    if (handle && !GetParam().module) {
        EXPECT_GE(layer.streamLengthMs(handle), 0);
    }
    // Refused or playing; then listened to for four tenths of a second.
    const size_t before = heardFrames();
    ASSERT_TRUE(waitFor([&] { return heardFrames() >= before + static_cast<size_t>(layer.outputRate() * 4 / 10); }, 20.0));
    layer.close();
    EXPECT_LT(peakKiB() - peakBefore, 32 * 1024) << "KiB more at the peak";
    const std::vector<float> samples = heard();
    EXPECT_FALSE(samples.empty());
    const auto wild = std::count_if(samples.begin(), samples.end(),
                                    [](float x) { return !std::isfinite(x) || x > 1.0f || x < -1.0f; });
    EXPECT_EQ(wild, 0) << "of " << samples.size() << " samples";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileMusicTest,
    testing::Values(
        Hostile{"rate_1", [](const fs::path& f) { qv::test::TempDir::writeTo(f, wavFile(1, 1, 16, pcm16(4096))); }, "r1.wav", false, false},
        Hostile{"rate_10", [](const fs::path& f) { qv::test::TempDir::writeTo(f, wavFile(10, 1, 16, pcm16(4096))); }, "r10.wav", false, false},
        Hostile{"rate_999", [](const fs::path& f) { qv::test::TempDir::writeTo(f, wavFile(999, 1, 16, pcm16(4096))); }, "r999.wav", false, false},
        Hostile{"rate_1000", [](const fs::path& f) { qv::test::TempDir::writeTo(f, wavFile(1000, 1, 16, pcm16(4096))); }, "r1000.wav", false, true},
        Hostile{"rate_384000", [](const fs::path& f) { qv::test::TempDir::writeTo(f, wavFile(384000, 1, 16, pcm16(192000))); }, "r384k.wav", false, true},
        Hostile{"rate_2_pow_22", [](const fs::path& f) { qv::test::TempDir::writeTo(f, wavFile(1u << 22, 1, 16, pcm16(4096))); }, "r4m.wav", false, false},
        Hostile{"rate_2_pow_31_less_1", [](const fs::path& f) { qv::test::TempDir::writeTo(f, wavFile(0x7FFFFFFFu, 1, 16, pcm16(4096))); }, "rmax.wav", false, false},
        Hostile{"ogg_cut_short_length_unknown",
                [](const fs::path& f) {
                    writeSine(f, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 4.0);
                    fs::resize_file(f, fs::file_size(f) / 2);  // the decoder then reports INT64_MAX frames
                },
                "cut.ogg", false, true},
        Hostile{"floats_nan_infinite_and_huge", [](const fs::path& f) { qv::test::TempDir::writeTo(f, wavFile(44100, 3, 32, wildFloats(44100))); }, "wild.wav", false, true},
        Hostile{"module_over_the_cap",
                [](const fs::path& f) {
                    qv::test::TempDir::writeTo(f, tinyModule());
                    fs::resize_file(f, qv::music::ModuleRenderer::kMaxModuleBytes + 1);  // sparse
                },
                "huge.mod", true, false},
        Hostile{"module_at_the_cap",
                [](const fs::path& f) {
                    qv::test::TempDir::writeTo(f, tinyModule());
                    fs::resize_file(f, 1 << 20);
                },
                "big.mod", true, true},
        Hostile{"empty_stream", [](const fs::path& f) { qv::test::TempDir::writeTo(f, std::vector<uint8_t>{}); }, "empty.wav", false, false},
        Hostile{"empty_module", [](const fs::path& f) { qv::test::TempDir::writeTo(f, std::vector<uint8_t>{}); }, "empty.mod", true, false}),
    [](const testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// The output opened on its own thread is taken over by init (the opener tells
// when it is done, and the layer no longer says it is opening); a layer closed
// while its opener still runs neither waits for it nor leaves the device
// open, and a new layer opens the output again.

}  // namespace

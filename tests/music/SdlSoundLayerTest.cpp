// The real sound layer on SDL's disk driver: streams of three kinds, a fade-out heard in the samples, a module, hostile files refused or played safely, no device.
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
#include "platform/ProcessStarter.h"
#include "support/FileWait.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::music::SdlSoundLayer;
using Clock = std::chrono::steady_clock;

constexpr int kSourceRate = 44100;
constexpr float kAmplitude = 0.5f;

// A mono 440 Hz sine, written by libsndfile in the given format.
void writeSine(const fs::path& file, int format, double seconds) {
    SF_INFO info{};
    info.samplerate = kSourceRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<size_t>(seconds * kSourceRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = kAmplitude * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kSourceRate);
    sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(out);
}

// A 4-channel module of three orders (patterns 0, 1, 0), each cut to eight
// rows at speed 2: about a third of a second per order.
std::vector<uint8_t> tinyModule() {
    std::vector<uint8_t> mod(20, 0);  // title
    const uint16_t sampleWords = 32;
    for (int s = 0; s < 31; ++s) {
        std::vector<uint8_t> header(30, 0);
        if (s == 0) {
            header[22] = sampleWords >> 8, header[23] = sampleWords & 0xFF;  // length in words
            header[25] = 64;                                                  // volume
            header[28] = sampleWords >> 8, header[29] = sampleWords & 0xFF;  // loop over the whole sample
        } else {
            header[29] = 1;
        }
        mod.insert(mod.end(), header.begin(), header.end());
    }
    mod.push_back(3);    // orders
    mod.push_back(127);  // restart byte
    std::vector<uint8_t> orders(128, 0);
    orders[1] = 1;
    mod.insert(mod.end(), orders.begin(), orders.end());
    mod.insert(mod.end(), {'M', '.', 'K', '.'});
    for (int pattern = 0; pattern < 2; ++pattern) {
        std::vector<uint8_t> rows(64 * 4 * 4, 0);
        const uint16_t period = pattern == 0 ? 428 : 214;  // C-2 and C-3
        // Row 0, channel 0: sample 1 at the period, speed 2.
        rows[0] = period >> 8, rows[1] = period & 0xFF, rows[2] = 0x1F, rows[3] = 0x02;
        // Row 7, channel 1: pattern break.
        rows[(7 * 4 + 1) * 4 + 2] = 0x0D;
        mod.insert(mod.end(), rows.begin(), rows.end());
    }
    for (int i = 0; i < sampleWords * 2; ++i) mod.push_back(static_cast<uint8_t>(i < sampleWords ? 100 : 156));
    return mod;
}

class SdlSoundLayerTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
    }
    fs::path output() const { return dir.path() / "heard.raw"; }
    // Stereo frames the device has been given so far.
    size_t heardFrames() const {
        std::error_code ec;
        const uintmax_t bytes = fs::file_size(output(), ec);
        return ec ? 0 : static_cast<size_t>(bytes / (2 * sizeof(float)));
    }
    // What the device was given: interleaved stereo floats.
    std::vector<float> heard() const {
        std::ifstream in(output(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }
    static double rms(const std::vector<float>& s, size_t fromFrame, size_t frames) {
        double sum = 0;
        for (size_t i = fromFrame * 2; i < (fromFrame + frames) * 2 && i < s.size(); ++i) sum += s[i] * s[i];
        return std::sqrt(sum / (frames * 2.0));
    }
    static size_t firstSound(const std::vector<float>& s) {
        for (size_t i = 0; i < s.size(); ++i)
            if (std::fabs(s[i]) > 1e-4f) return i / 2;
        return s.size() / 2;
    }
    template <typename Done>
    static bool waitFor(Done done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    qv::test::TempDir dir;
};

struct StreamKind {
    const char* name;
    int format;
};
void PrintTo(const StreamKind& k, std::ostream* os) { *os << k.name; }

class StreamKindTest : public SdlSoundLayerTest, public testing::WithParamInterface<StreamKind> {};

TEST_P(StreamKindTest, ASineStreamPlaysAtItsLevelForItsExactLength) {
    const fs::path file = dir.path() / (std::string("Sine.") + GetParam().name);
    writeSine(file, GetParam().format, 1.5);
    SdlSoundLayer layer;
    ASSERT_TRUE(layer.init());
    const int rate = layer.outputRate();
    const int stream = layer.streamOpen(file.string());
    ASSERT_NE(stream, 0);
    EXPECT_EQ(layer.streamLengthMs(stream), 1500);
    const int channel = layer.streamPlayPaused(stream);
    layer.setVolume(channel, 255);
    // The device has been fed a tenth of a second, and the paused stream
    // none of it.
    ASSERT_TRUE(waitFor([&] { return heardFrames() >= static_cast<size_t>(rate / 10); }, 20.0));
    EXPECT_EQ(layer.streamTimeMs(stream), 0);
    layer.setPaused(channel, false);
    ASSERT_TRUE(waitFor([&] { return layer.streamTimeMs(stream) == 1500; }, 5.0));
    layer.close();

    const std::vector<float> samples = heard();
    const size_t start = firstSound(samples);
    const size_t length = static_cast<size_t>(1.5 * rate);
    EXPECT_NEAR(rms(samples, start + rate / 10, rate), kAmplitude / std::sqrt(2.0), 0.02);
    EXPECT_LT(rms(samples, start + length + rate / 50, rate / 10), 0.01);  // silence after the end
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamKindTest,
                         testing::Values(StreamKind{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                         StreamKind{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                                         StreamKind{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}),
                         [](const testing::TestParamInfo<StreamKind>& info) { return std::string(info.param.name); });

// A program started while music plays (RUN) inherits no descriptor of the
// music file: every descriptor the sound layer opens closes on exec.
TEST_F(SdlSoundLayerTest, AProgramStartedWhileMusicPlaysHoldsNoDescriptorOfIt) {
    writeSine(dir.path() / "loop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2.0);
    SdlSoundLayer layer;
    ASSERT_TRUE(layer.init());
    const int stream = layer.streamOpen((dir.path() / "loop.wav").string());
    ASSERT_NE(stream, 0);
    layer.setPaused(layer.streamPlayPaused(stream), false);
    const fs::path listing = dir.path() / "descriptors";
    const fs::path program = dir.write("list.sh", "#!/bin/sh\nls -l /proc/$$/fd/ > \"" + listing.string() + ".part\"\nmv \"" +
                                                       listing.string() + ".part\" \"" + listing.string() + "\"\n");
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_TRUE(qv::DetachedProcessStarter().start({program.string()}));
    ASSERT_TRUE(qv::test::waitForFile(listing));
    const std::vector<uint8_t> bytes = qv::test::readFile(listing);
    const std::string shown(bytes.begin(), bytes.end());
    EXPECT_EQ(shown.find("loop.wav"), std::string::npos) << shown;
    layer.close();
}

// The player's fade-out, heard: its level falls step by step to silence.
TEST_F(SdlSoundLayerTest, AFadeOutShowsInTheSamples) {
    writeSine(dir.path() / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4.0);
    SdlSoundLayer layer;
    const auto start = Clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count() + 3600.0; };
    qv::music::Module1 player(&layer, {seconds, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); },
                                       [](bool) {}, {}, nullptr});
    player.InitMusic(0);
    ASSERT_TRUE(player.musicReady);
    const int rate = layer.outputRate();
    player.SetNextMusic((dir.path() / "a.wav").string(), true);
    player.MusicTimerTick();
    ASSERT_TRUE(player.musicPlaying);
    ASSERT_TRUE(waitFor([&] { return layer.streamTimeMs(player.musicHandle) >= 500; }, 20.0));
    const double fadeFrom = layer.streamTimeMs(player.musicHandle) / 1000.0;
    EXPECT_TRUE(player.CloseMusic());  // fades out, pauses a second, closes

    const std::vector<float> samples = heard();
    const size_t first = firstSound(samples);
    const double full = kAmplitude / std::sqrt(2.0) * 200.0 / 255.0;
    EXPECT_NEAR(rms(samples, first + rate / 10, rate / 5), full, 0.02);
    // From where the fade began: 14 steps of 50 ms, each quieter than the last.
    std::vector<double> levels;
    for (int step = 0; step < 16; ++step)
        levels.push_back(rms(samples, first + static_cast<size_t>((fadeFrom + 0.05 * step + 0.06) * rate), rate / 50));
    for (size_t i = 2; i < levels.size(); ++i) EXPECT_LE(levels[i], levels[i - 2] + 0.01) << i;
    EXPECT_GT(levels.front(), 0.2);
    EXPECT_LT(levels.back(), 0.02);
}

TEST_F(SdlSoundLayerTest, AModulePlaysReportsItsOrdersAndEnds) {
    const std::vector<uint8_t> mod = tinyModule();
    dir.write("TINY.MOD", mod);
    SdlSoundLayer layer;
    ASSERT_TRUE(layer.init());
    const int song = layer.songLoad((dir.path() / "TINY.MOD").string());
    ASSERT_NE(song, 0);
    EXPECT_EQ(layer.songOrderCount(song), 3);
    layer.songSetLooping(song, false);
    layer.songSetMasterVolume(song, 256);
    layer.songPlay(song);
    std::vector<int> orders;
    const bool finished = waitFor(
        [&] {
            const int order = layer.songOrder(song);
            if (orders.empty() || orders.back() != order) orders.push_back(order);
            return layer.songFinished(song);
        },
        5.0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(orders, (std::vector<int>{0, 1, 2}));
    layer.close();
    const std::vector<float> samples = heard();
    EXPECT_GT(rms(samples, firstSound(samples), layer.outputRate() / 4 + 1), 0.01);
}

TEST_F(SdlSoundLayerTest, MissingOrUndecodableFilesGiveNoHandle) {
    dir.write("noise.ogg", std::string(1000, 'x'));
    SdlSoundLayer layer;
    ASSERT_TRUE(layer.init());
    EXPECT_EQ(layer.streamOpen((dir.path() / "gone.wav").string()), 0);
    EXPECT_EQ(layer.streamOpen((dir.path() / "noise.ogg").string()), 0);
    EXPECT_EQ(layer.songLoad((dir.path() / "noise.ogg").string()), 0);
    EXPECT_EQ(layer.streamOpen(dir.path().string()), 0);  // a folder
}

// A WAV header written by hand: any rate, any sample format, the samples given.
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
TEST_F(SdlSoundLayerTest, TheBackgroundOpenerHandsOverOrIsLeftBehind) {
    {
        SdlSoundLayer layer;
        std::mutex mutex;
        std::condition_variable told;
        bool opened = false;
        layer.openInBackground({}, [&] {
            std::lock_guard lock(mutex);
            opened = true;
            told.notify_all();
        });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(10), [&] { return opened; })) << "the opener tells when done";
        lock.unlock();
        EXPECT_FALSE(layer.opening());
        ASSERT_TRUE(layer.init());
        EXPECT_GT(layer.outputRate(), 0);
    }
    for (int i = 0; i < 20; ++i) {
        SdlSoundLayer layer;
        layer.openInBackground({});
    }  // closed at once, opener or not
    // Once the abandoned openers are done, a new layer opens the output.
    EXPECT_TRUE(waitFor([] { SdlSoundLayer again; return again.init(); }, 20.0));
    // A stop request before init: init does not wait for the opener; it
    // reports no output, or the output when the opener had already finished.
    bool stop = false;
    SdlSoundLayer interrupted;
    interrupted.openInBackground(qv::StopToken::when([&] { return stop; }));
    stop = true;
    const bool opened = interrupted.init();
    EXPECT_TRUE(!opened || interrupted.outputRate() > 0);
}

TEST(SdlNoDeviceTest, WithoutAUsableDriverThePlayerStaysOff) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlSoundLayer layer;
    qv::music::Module1 player(&layer, {[] { return 0.0; }, [] {}, [](bool) {}, {}, nullptr});
    player.InitMusic(0);
    EXPECT_FALSE(player.musicReady);
    EXPECT_TRUE(player.CloseMusic());
}

}  // namespace

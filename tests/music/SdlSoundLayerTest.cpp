// The real sound layer on SDL's disk driver: streams of three kinds, a fade-out heard in the samples, a module, the background opener, no device.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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
#include "music/SdlSoundLayer.h"
#include "platform/ProcessStarter.h"
#include "support/FileWait.h"
#include "support/SdlSoundLayerFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::music::SdlSoundLayer;
using qv::test::Clock;
using qv::test::kAmplitude;
using qv::test::SdlSoundLayerTest;
using qv::test::tinyModule;
using qv::test::writeSine;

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

// With no sound device, ALSA's own complaints stay off standard error: the
// menu goes on silently, and says nothing of it.
TEST(SdlNoDeviceTest, AlsaWithoutADeviceSaysNothing) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "qv-no-such-card", 1);
    qv::test::TempDir dir;
    const fs::path caught = dir.path() / "stderr";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    {
        SdlSoundLayer layer;
        (void)layer.init();  // no card of that name: no output
        layer.close();
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    const std::vector<uint8_t> bytes = qv::test::readFile(caught);
    const std::string said(bytes.begin(), bytes.end());
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}

}  // namespace

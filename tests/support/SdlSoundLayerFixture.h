#pragma once
// The real sound layer's tests on SDL's disk driver: what the device was
// given, read back from its file, and the sounds they play (a sine written
// by libsndfile, a tiny module).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "support/FileWait.h"
#include "support/TempDir.h"

namespace qv::test {

using Clock = std::chrono::steady_clock;

inline constexpr int kSourceRate = 44100;
inline constexpr float kAmplitude = 0.5f;

// A mono 440 Hz sine, written by libsndfile in the given format.
inline void writeSine(const std::filesystem::path& file, int format, double seconds) {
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
inline std::vector<uint8_t> tinyModule() {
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
    std::filesystem::path output() const { return dir.path() / "heard.raw"; }
    // Stereo frames the device has been given so far.
    size_t heardFrames() const {
        std::error_code ec;
        const uintmax_t bytes = std::filesystem::file_size(output(), ec);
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
    // Until done() holds: the disk driver writes the device's file as the
    // device plays (and closes it when a device goes), and each of those
    // wakes the wait to ask again; false after seconds.
    bool waitFor(const std::function<bool()>& done, double seconds) const {
        return waitForFolderChange(dir.path(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE, done,
                                   std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
    }

    qv::test::TempDir dir;
};

}  // namespace qv::test

// Measures the CPU share of the music player on the real sound layer: one
// stream playing, then a cross-fade between two streams. Run it with SDL's
// disk driver (see music_bench.py) or on a real sound output.
// Usage: music_cpu STREAM_A STREAM_B SECONDS
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "music/Module1.h"
#include "music/SdlSoundLayer.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wallSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: music_cpu STREAM_A STREAM_B SECONDS\n");
        return 2;
    }
    const double seconds = std::atof(argv[3]);
    qv::music::SdlSoundLayer layer;
    // The window's event loop, as far as the player sees it: a short sleep.
    qv::music::Module1 player(&layer, {[] { return std::fmod(wallSeconds(), 86400.0); },
                                       [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); },
                                       [](bool) {}, nullptr, nullptr});
    player.InitMusic(0);
    if (!player.musicReady) {
        std::fprintf(stderr, "no sound output\n");
        return 1;
    }
    player.SetCrossFade(true);
    player.SetNextMusic(argv[1], true);
    player.MusicTimerTick();

    // One stream: ticks once a second, as the window's timer would.
    double cpu = cpuSeconds(), wall = wallSeconds();
    for (int i = 0; i < static_cast<int>(seconds); ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        player.MusicTimerTick();
    }
    std::printf("one stream: %.2f %% of one core\n", 100.0 * (cpuSeconds() - cpu) / (wallSeconds() - wall));

    // A cross-fade of about 5.6 s; the waits inside it sleep as above.
    player.SetNextMusic(argv[2], true);
    cpu = cpuSeconds(), wall = wallSeconds();
    player.MusicTimerTick();
    std::printf("cross-fade: %.2f %% of one core over %.1f s\n", 100.0 * (cpuSeconds() - cpu) / (wallSeconds() - wall),
                wallSeconds() - wall);
    player.CloseMusic();
    return 0;
}

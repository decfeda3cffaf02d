// The player's waits on the real Qt host: they block instead of spinning (a second's wait costs almost no processor time), last as long as before, and still let window events and timers through.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <ctime>

#include "music/Module1.h"
#include "music/QtMusicHost.h"
#include "support/FakeSoundLayer.h"

namespace {

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(QtMusicHostTest, TheStartPauseSleepsAndLetsEventsThrough) {
    int argc = 1;
    char name[] = "music_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qv::test::FakeSoundLayer layer;
    qv::music::QtMusicHost host;
    qv::music::Module1 player(&layer, host.host());

    int fired = 0;
    QTimer::singleShot(200, [&] { ++fired; });
    QTimer::singleShot(600, [&] { ++fired; });
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processSeconds();
    player.InitMusic(0);  // the one-second pause after the sound output starts
    const double cpu = processSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    EXPECT_TRUE(player.musicReady);
    EXPECT_GE(wall, 0.98) << "the pause waits its second";
    EXPECT_EQ(fired, 2) << "timers run during the wait";
    EXPECT_LT(cpu, 0.1 * wall) << "a spinning wait costs a whole core";
    EXPECT_TRUE(player.CloseMusic());
}

}  // namespace

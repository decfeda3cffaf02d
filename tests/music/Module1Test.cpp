// The music player with a fake sound layer and a fake clock: starts, fades, cross-fades, loops, early switches, busy refusals.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "music/Module1.h"
#include "support/FakeSoundLayer.h"

namespace {

using qv::music::Module1;
using qv::test::FakeSoundLayer;
using Volumes = std::vector<int>;

// v, v - step, ... down to the last value not below to (to included when reached).
Volumes steps(int from, int to, int step) {
    // Both ends are included whenever the steps land on them; for example, steps(200, 5, -15)
    // gives 200, 185, …, 20, 5, which is 14 values, and a positive step counts upward.
    Volumes out;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) out.push_back(v);
    return out;
}
// Concatenates the parts in order, so an expected volume list can be written as a start value plus
// one or more ramps.
Volumes join(std::initializer_list<Volumes> parts) {
    Volumes out;
    for (const Volumes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The player on a fake sound layer and a fake clock; every wait lets one
// round of window events through and moves the clock by 10 ms.
class FakeHostTest : public testing::Test {
protected:
    // Fake clock in seconds, read by the player through the host's first function.
    double now = 0.0;
    // Counts the waits, which lets a test act at a chosen wait.
    int events = 0;
    std::function<void()> duringEvents;  // runs inside every wait, as window events would
    // The last value the player passed to the timer switch.
    bool timerOn = false;
    FakeSoundLayer layer;
    // Each wait the player makes goes through the second function, which costs 10 ms of fake time,
    // so a fade's length can be read off now; the two last host fields are left empty.
    Module1 player{&layer, qv::music::MusicHost{[this] { return now; },
                                                [this] {
                                                    ++events;
                                                    now += 0.01;
                                                    if (duringEvents) duringEvents();
                                                },
                                                [this](bool on) { timerOn = on; }, {}, nullptr}};
};

class Module1Test : public FakeHostTest {
protected:
    void SetUp() override {
        now = 36000.0;  // ten in the morning, in seconds since midnight
        layer.lengths = {{"a.wav", 30000}, {"b.ogg", 30000}, {"long.mp3", 180000}, {"song.mod", 12}, {"short.xm", 10}};
        // InitMusic runs in SetUp, so every test starts after the settling second checked in
        // InitWaitsASecondAndStartsTheTimer.
        player.InitMusic(0);
    }
    // A second passes and the timer fires.
    void tick() {
        // The whole second passes before the tick, so the player's own waits inside MusicTimerTick
        // come on top of it.
        now += 1.0;
        player.MusicTimerTick();
    }
    // Only stores the name; nothing is opened until the next tick.
    void request(const std::string& file) { player.SetNextMusic(file, true); }
    // Expects exactly one track opened under that name; at() makes the test fail with an exception
    // instead of reading past an empty list.
    FakeSoundLayer::Track& only(const std::string& file) {
        auto tracks = layer.opened(file);
        EXPECT_EQ(tracks.size(), 1u) << file;
        return *tracks.at(0);
    }

};

TEST_F(Module1Test, InitWaitsASecondAndStartsTheTimer) {
    EXPECT_TRUE(player.musicReady);
    EXPECT_TRUE(timerOn);
    EXPECT_EQ(player.musicVolume, 200);
    // The settling second is about 100 waits of 10 ms.
    EXPECT_NEAR(now - 36000.0, 1.0, 0.02);
}

TEST_F(Module1Test, APageWithMusicStartsItAtTheNextTick) {
    request("a.wav");
    EXPECT_TRUE(layer.tracks.empty());  // only stored
    tick();
    const auto& track = only("a.wav");
    EXPECT_TRUE(track.playing && !track.paused);
    EXPECT_EQ(track.volumes, Volumes{200});
    EXPECT_EQ(player.musicLength, 30000);
    // After a fresh start, musicLastTime is -1.
    EXPECT_EQ(player.musicLastTime, -1);

    request("song.mod");
    tick();  // fade-out, then the module
    const auto& song = only("song.mod");
    EXPECT_TRUE(song.playing);
    // A module's volume is set to 200 twice, and looping is switched off twice.
    EXPECT_EQ(song.volumes, (Volumes{200, 200}));
    EXPECT_EQ(layer.loopingSet, (std::vector<std::pair<int, bool>>{{song.handle, false}, {song.handle, false}}));
    EXPECT_EQ(player.musicLength, 12);
}

TEST_F(Module1Test, FadeOutGoesDownInStepsOfFifteen) {
    request("a.wav");
    tick();
    request("b.ogg");
    const double before = now;
    tick();
    EXPECT_EQ(only("a.wav").volumes, join({{200}, steps(200, 5, -15), {0}}));
    EXPECT_TRUE(only("a.wav").freed);
    EXPECT_EQ(only("b.ogg").volumes, Volumes{200});
    EXPECT_NEAR(now - before - 1.0, 0.8, 0.02);  // 14 x 5 + 5 + 5 hundredths
}

TEST_F(Module1Test, CrossFadeRampsBothTracks) {
    player.SetCrossFade(true);
    request("a.wav");
    tick();
    request("song.mod");
    const double before = now;
    tick();
    const auto& oldTrack = only("a.wav");
    const auto& newTrack = only("song.mod");
    // Old: started at 200; phase 2 takes it from 200 to 86, phase 3 from 80 to 2.
    EXPECT_EQ(oldTrack.volumes, join({{200}, steps(200, 86, -6), steps(80, 2, -6)}));
    EXPECT_EQ(steps(200, 86, -6).size(), 20u);
    EXPECT_EQ(steps(80, 2, -6).size(), 14u);
    // New: silent start (twice, around the play call), phase 1 from 0 to 78, phase 2 from 78 to 192.
    EXPECT_EQ(newTrack.volumes, join({{0, 0}, steps(0, 78, 6), steps(78, 192, 6)}));
    EXPECT_EQ(steps(0, 78, 6).size(), 14u);
    EXPECT_TRUE(oldTrack.freed);
    EXPECT_TRUE(player.musicIsModule && player.musicPlaying && !player.musicBusy);
    EXPECT_EQ(player.musicHandle, newTrack.handle);
    EXPECT_EQ(player.musicChannel, 0);
    // 5.6 s beyond the tick's own second, which is 560 waits of 10 ms.
    EXPECT_NEAR(now - before - 1.0, 5.6, 0.05);
}

TEST_F(Module1Test, AMissingFileInACrossFadeLeavesTheOldTrackPlaying) {
    player.SetCrossFade(true);
    request("a.wav");
    tick();
    layer.missing.insert("gone.ogg");
    request("gone.ogg");
    tick();
    // Two opens: a.wav first, then the failed attempt on gone.ogg.
    EXPECT_EQ(layer.openAttempts, 2);
    EXPECT_EQ(layer.playing(), &only("a.wav"));
    // a.wav still has only its starting volume, so no fade began.
    EXPECT_EQ(only("a.wav").volumes, Volumes{200});
    EXPECT_FALSE(player.musicBusy);
}

TEST_F(Module1Test, AnUnplayableNameIsIgnored) {
    request("a.wav");
    tick();
    request("notes.txt");
    tick();
    // notes.txt is never opened, since its ending is not a music type, and a.wav keeps playing.
    EXPECT_EQ(layer.openAttempts, 1);
    EXPECT_EQ(layer.playing(), &only("a.wav"));
}

TEST_F(Module1Test, AShortStreamLoopsAtItsEnd) {
    request("a.wav");
    tick();
    auto& first = only("a.wav");
    // Positions short of the 30000 ms length never reopen the track.
    for (int ms : {1000, 2000, 29000}) {
        first.timeMs = ms;
        tick();
        EXPECT_EQ(layer.opened("a.wav").size(), 1u) << ms;
    }
    // When the position reaches the length, the track is freed without a fade and opened again.
    first.timeMs = 30000;
    tick();
    const auto tracks = layer.opened("a.wav");
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_TRUE(first.freed);
    EXPECT_EQ(first.volumes, Volumes{200});  // stopped at once, no fade
    EXPECT_TRUE(tracks[1]->playing);
}

TEST_F(Module1Test, AStalledStreamIsTakenAsFinished) {
    request("a.wav");
    tick();
    only("a.wav").timeMs = 5000;
    tick();
    EXPECT_EQ(layer.opened("a.wav").size(), 1u);
    // The same 5000 ms on two ticks in a row counts as the end of the track.
    tick();  // the position did not move
    EXPECT_EQ(layer.opened("a.wav").size(), 2u);
}

// remainingMs is the time left before the end of long.mp3 (180000 ms), and switches tells whether
// a second open is expected.
struct EarlySwitch {
    const char* name;
    int remainingMs;
    bool switches;
};
// Lets gtest print each case by its name.
void PrintTo(const EarlySwitch& e, std::ostream* os) { *os << e.name; }

class EarlySwitchTest : public Module1Test, public testing::WithParamInterface<EarlySwitch> {};

TEST_P(EarlySwitchTest, ALongStreamSwitchesTwelveToEighteenSecondsBeforeItsEnd) {
    request("long.mp3");
    tick();
    only("long.mp3").timeMs = 180000 - GetParam().remainingMs;
    tick();
    EXPECT_EQ(layer.opened("long.mp3").size(), GetParam().switches ? 2u : 1u);
}

// Switching happens only when the time left is above 12000 ms and at most 18000 ms: 18000 and
// 12001 switch, while 18001 and 12000 do not.
INSTANTIATE_TEST_SUITE_P(Remaining, EarlySwitchTest,
                         testing::Values(EarlySwitch{"twenty_seconds", 20000, false},
                                         EarlySwitch{"eighteen_and_a_bit", 18001, false},
                                         EarlySwitch{"eighteen", 18000, true},
                                         EarlySwitch{"fifteen", 15000, true},
                                         EarlySwitch{"twelve_and_a_bit", 12001, true},
                                         EarlySwitch{"twelve", 12000, false}),
                         [](const testing::TestParamInfo<EarlySwitch>& info) { return std::string(info.param.name); });

TEST_F(Module1Test, ModulesRestartAtTheirEndOrOnTheirSecondToLastOrder) {
    request("short.xm");
    tick();
    auto& shortSong = only("short.xm");
    // short.xm has a length of 10, so order 8 is its second-to-last order, yet it does not restart
    // until finished is set; song.mod has a length of 12 and restarts at order 10.
    shortSong.order = 8;  // second-to-last of 10: too short for an early switch
    tick();
    EXPECT_EQ(layer.opened("short.xm").size(), 1u);
    shortSong.finished = true;
    tick();
    EXPECT_EQ(layer.opened("short.xm").size(), 2u);
    EXPECT_TRUE(shortSong.freed);

    request("song.mod");
    tick();
    auto& song = *layer.opened("song.mod").at(0);
    song.order = 9;
    tick();
    EXPECT_EQ(layer.opened("song.mod").size(), 1u);
    song.order = 10;  // second-to-last of 12
    tick();
    EXPECT_EQ(layer.opened("song.mod").size(), 2u);
}

TEST_F(Module1Test, CloseIsRefusedWhileBusyAndFadesOutAfter) {
    player.SetCrossFade(true);
    request("a.wav");
    tick();
    request("b.ogg");
    std::vector<bool> answers;
    // Every 100th wait, which is once per second of fake time, asks the player to close during the
    // cross-fade, and each of these calls is refused.
    duringEvents = [&] {
        if (events % 100 == 0) answers.push_back(player.CloseMusic());
    };
    tick();  // a cross-fade of 5.6 s, asked to close now and then
    duringEvents = nullptr;
    ASSERT_FALSE(answers.empty());
    EXPECT_TRUE(std::none_of(answers.begin(), answers.end(), [](bool a) { return a; }));
    EXPECT_TRUE(player.musicReady);

    const double before = now;
    EXPECT_TRUE(player.CloseMusic());
    EXPECT_FALSE(timerOn);
    EXPECT_EQ(layer.closes, 1);
    EXPECT_TRUE(only("b.ogg").freed);
    EXPECT_NEAR(now - before, 1.8, 0.03);  // fade-out and a one-second pause
}

TEST_F(Module1Test, APageChangeDuringACrossFadeIsCarriedOutByTheNextTick) {
    player.SetCrossFade(true);
    request("a.wav");
    tick();
    request("b.ogg");
    bool asked = false;
    duringEvents = [&] {
        if (asked) return;
        asked = true;
        // A tick during the cross-fade does nothing, and the new name is only stored until the
        // next tick.
        player.MusicTimerTick();                // skipped: busy
        player.SetNextMusic("song.mod", true);  // stored for later
    };
    tick();
    duringEvents = nullptr;
    EXPECT_EQ(layer.playing(), &only("b.ogg"));
    EXPECT_TRUE(layer.opened("song.mod").empty());
    tick();
    EXPECT_EQ(layer.playing(), &only("song.mod"));
}

TEST(Module1OffTest, WithoutSoundOutputThePlayerStaysOff) {
    FakeSoundLayer layer;
    // With an unusable layer, InitMusic leaves the player not ready and the timer off, no track is
    // opened, and CloseMusic returns true without closing the layer.
    layer.usable = false;
    bool timerOn = false;
    Module1 player(&layer, {[] { return 0.0; }, [] {}, [&](bool on) { timerOn = on; }, {}, nullptr});
    player.InitMusic(0);
    EXPECT_FALSE(player.musicReady);
    EXPECT_FALSE(timerOn);
    player.SetNextMusic("a.wav", true);
    player.MusicTimerTick();
    EXPECT_TRUE(layer.tracks.empty());
    EXPECT_TRUE(player.CloseMusic());
    EXPECT_EQ(layer.closes, 0);
}

// The output is looked for once the window is up: the player waits for it
// with window events going on, and only then settles for its second.
class Module1OpeningTest : public FakeHostTest {
protected:
    // The output has not been found when InitMusic starts.
    void SetUp() override { layer.stillOpening = true; }
};

TEST_F(Module1OpeningTest, ThePauseStartsOnceTheOutputIsFound) {
    int initsWhileOpening = -1;
    duringEvents = [&] {
        // At the 30th wait (0.3 s) the output turns up, and only then does the one-second pause
        // begin, for 1.3 s in all.
        if (events == 30) {
            initsWhileOpening = layer.inits;
            layer.stillOpening = false;
        }
    };
    player.InitMusic(0);
    EXPECT_EQ(initsWhileOpening, 0) << "init waits for the search, it does not block on it";
    EXPECT_EQ(layer.inits, 1);
    EXPECT_TRUE(player.musicReady);
    EXPECT_TRUE(timerOn);
    EXPECT_NEAR(now, 0.3 + 1.0, 0.02);  // the search, then the whole settling second
}

TEST_F(Module1OpeningTest, ACloseDuringTheSearchLeavesThePlayerOff) {
    bool closed = false;
    duringEvents = [&] {
        // A close at the 5th wait ends InitMusic: the layer is closed once and never initialised.
        if (events == 5) closed = player.CloseMusic();
    };
    player.InitMusic(0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(layer.closes, 1);
    EXPECT_EQ(layer.inits, 0);
    EXPECT_FALSE(player.musicReady);
    EXPECT_FALSE(timerOn);
    EXPECT_LT(now, 0.1) << "the wait ends with the close";
}

TEST(Module1TypeTest, FileTypesByTheirEnding) {
    using Type = Module1::FileType;
    // The type comes from the file ending, whatever the letter case and whatever folders come
    // before it; "mp3" with no dot, .flac and an empty name give None.
    EXPECT_EQ(Module1::musicFileType("/tmp/X.QVI/loop.Mp3"), Type::Stream);
    EXPECT_EQ(Module1::musicFileType("a.wav"), Type::Stream);
    EXPECT_EQ(Module1::musicFileType("a.OGG"), Type::Stream);
    EXPECT_EQ(Module1::musicFileType("a.mod"), Type::Module);
    EXPECT_EQ(Module1::musicFileType("a.s3m"), Type::Module);
    EXPECT_EQ(Module1::musicFileType("a.it"), Type::Module);
    EXPECT_EQ(Module1::musicFileType("a.Xm"), Type::Module);
    EXPECT_EQ(Module1::musicFileType("a.flac"), Type::None);
    EXPECT_EQ(Module1::musicFileType("mp3"), Type::None);
    EXPECT_EQ(Module1::musicFileType(""), Type::None);
}

}  // namespace

// The music control's close rule: a close asked for during a cross-fade waits, once, for the music to be idle.
#include <gtest/gtest.h>

#include "support/MenuFakes.h"

namespace {

TEST(MusicCloseTest, ACloseDuringACrossFadeWaitsOnceForTheMusic) {
    qv::test::FakeMusic music;
    int told = 0;
    EXPECT_TRUE(music.MayClose([&] { ++told; }));
    music.busy = true;
    EXPECT_FALSE(music.MayClose([&] { ++told; }));
    EXPECT_FALSE(music.MayClose([&] { ++told; })) << "a second ask changes nothing";
    music.endBusy();
    EXPECT_EQ(told, 1);
    music.ReopenClose();
    EXPECT_TRUE(music.MayClose([&] { ++told; }));
}


}  // namespace

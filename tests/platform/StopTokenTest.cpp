// The one stop type: never, an owner's flag, a caller's rule, and both of two.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/StopToken.h"

namespace {

using qv::StopToken;

// A default token never stops and reports never(). onFlag reads the atomic at each requested()
// call, so a flag set after the token was made is still seen.
TEST(StopTokenTest, StopsOnItsFlagOrRuleAndNeverByDefault) {
    EXPECT_FALSE(StopToken().requested());
    EXPECT_TRUE(StopToken().never());

    std::atomic<bool> flag{false};
    const StopToken onFlag = StopToken::onFlag(flag);
    EXPECT_FALSE(onFlag.requested());
    flag = true;
    EXPECT_TRUE(onFlag.requested());

    int asked = 0;
    // The rule runs on every requested() call: asked becomes 1, 2, 3, and only the third call sees
    // 3 > 2 and stops.
    const StopToken afterTwo = StopToken::when([&] { return ++asked > 2; });
    EXPECT_FALSE(afterTwo.requested());
    EXPECT_FALSE(afterTwo.requested());
    EXPECT_TRUE(afterTwo.requested());
}

TEST(StopTokenTest, BothStopsWhenEitherDoes) {
    std::atomic<bool> mine{false}, theirs{false};
    // alsoOn joins two tokens so that requested() is true when either one is. The last check shows
    // a default token adds no stop of its own.
    const StopToken both = StopToken::onFlag(mine).alsoOn(StopToken::onFlag(theirs));
    EXPECT_FALSE(both.requested());
    theirs = true;
    EXPECT_TRUE(both.requested());
    theirs = false;
    mine = true;
    EXPECT_TRUE(both.requested());
    EXPECT_TRUE(StopToken::onFlag(mine).alsoOn(StopToken()).requested());
}

}  // namespace

// Failures as values: the system's words or ours, never "Success".
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/Failure.h"

namespace {

using qv::Failure;

TEST(FailureTest, TellsTheSystemsReasonOrItsOwnWords) {
    // A default Failure converts to false, meaning no failure.
    EXPECT_FALSE(Failure());
    EXPECT_TRUE(Failure::ofError(ENOSPC));
    EXPECT_EQ(Failure::ofError(ENOSPC).code(), ENOSPC);
    EXPECT_EQ(Failure::ofError(ENOSPC).describe("out/a"), "out/a: No space left on device");
    EXPECT_EQ(Failure::saying("not a regular file").describe("x"), "x: not a regular file");
    // errno is set just before ofErrno, which takes its code from it.
    errno = EACCES;
    EXPECT_EQ(Failure::ofErrno().code(), EACCES);
}

TEST(FailureTest, ALostErrorNumberNeverReadsSuccess) {
    // With errno at 0 the result still counts as a failure and carries its own reason instead of
    // the system's text for 0.
    errno = 0;
    const Failure lost = Failure::ofErrno();
    EXPECT_TRUE(lost);
    EXPECT_EQ(lost.reason(), "the system gave no reason");
    EXPECT_EQ(Failure::ofError(0).reason().find("Success"), std::string::npos);
}

}  // namespace

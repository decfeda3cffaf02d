// qvzmedium's progress line: one line that redraws on a terminal (what, MB done and total, percent, rate, time left), at most ten times a second, taken away before a log line; nothing at all elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "medium/ProgressLine.h"

namespace {

using qv::medium::ProgressLine;
using namespace std::chrono_literals;

TEST(ProgressLineTest, TheLineSaysHowFarWithRateAndTimeLeft) {
    EXPECT_EQ(ProgressLine::text("Copying", 0, 10'000'000, 0.0), "Copying: 0.0 MB of 10.0 MB, 0%");
    EXPECT_EQ(ProgressLine::text("Copying", 5'000'000, 10'000'000, 2.0),
              "Copying: 5.0 MB of 10.0 MB, 50%, 2.5 MB/s, 0:02 left");
    EXPECT_EQ(ProgressLine::text("Writing the image", 10'000'000, 10'000'000, 4.0),
              "Writing the image: 10.0 MB of 10.0 MB, 100%, 2.5 MB/s, 0:00 left");
}

TEST(ProgressLineTest, ATerminalSeesOneLineRedrawnAtMostTenTimesASecond) {
    std::ostringstream out;
    auto now = std::chrono::steady_clock::time_point{};
    ProgressLine progress(out, true, [&] { return now; });
    progress.begin("Copying", 3000);
    progress.advance(1000);  // within the tenth of a second: not drawn
    now += 150ms;
    progress.advance(1000);
    progress.advance(1000);  // done: drawn at once
    progress.clear();
    EXPECT_EQ(out.str(),
              "\r\033[KCopying: 0.0 MB of 0.0 MB, 0%"
              "\r\033[KCopying: 0.0 MB of 0.0 MB, 66%"
              "\r\033[KCopying: 0.0 MB of 0.0 MB, 100%"
              "\r\033[K");
}

TEST(ProgressLineTest, APipeOrAFileSeesNothing) {
    std::ostringstream out;
    ProgressLine progress(out, false);
    progress.begin("Copying", 10);
    progress.advance(10);
    progress.clear();
    EXPECT_EQ(out.str(), "");
}

// A narrow terminal gets the line cut short of its last column, never wrapped.
TEST(ProgressLineTest, TheLineIsCutToTheTerminalsWidth) {
    std::ostringstream out;
    ProgressLine progress(out, true, [] { return std::chrono::steady_clock::time_point{}; });
    progress.setWidth([] { return size_t{10}; });
    progress.begin("Copying", 3000);
    EXPECT_EQ(out.str(), "\r\033[KCopying: ");
}

}  // namespace

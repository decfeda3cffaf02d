// Stop signals in forked children: the deadline ends a process whose main thread is stuck, after its last words; a broken pipe stops like a signal; helpers run by the command runner end with a stop; control characters shown escaped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "platform/AsciiText.h"
#include "platform/CommandRunner.h"
#include "platform/StopSignals.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Ended {
    int status;  // exit status, or -signal
    double seconds;
};

// Runs body in a child and waits for it.
template <typename Body>
Ended inChild(Body body) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status),
            std::chrono::duration<double>(Clock::now() - start).count()};
}

TEST(StopSignalsTest, TheDeadlineEndsAStuckProcessAfterItsLastWords) {
    qv::test::TempDir dir;
    const fs::path marker = dir.path() / "last-words";
    const Ended ended = inChild([&] {
        qv::installStopSignals();
        qv::startStopDeadline(std::chrono::milliseconds(200), [&] { qv::test::TempDir::writeTo(marker, {'x'}); });
        raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(10));  // a main thread busy elsewhere
    });
    EXPECT_EQ(ended.status, 128 + SIGTERM);
    EXPECT_LT(ended.seconds, 1.0);
    EXPECT_TRUE(fs::exists(marker));
}

TEST(StopSignalsTest, ABrokenPipeStopsLikeASignal) {
    const Ended ended = inChild([] {
        int fds[2];
        if (pipe(fds) != 0) _exit(99);
        close(fds[0]);
        qv::installStopSignals();
        qv::stopOnBrokenPipe();
        qv::exitOnStopSignal();
        (void)!write(fds[1], "x", 1);
        _exit(98);  // not reached: the write raised SIGPIPE
    });
    EXPECT_EQ(ended.status, 128 + SIGPIPE);
}

TEST(CommandRunnerTest, CollectsOutputAndEndsTheHelperOnAStop) {
    const qv::CommandResult listed = qv::runCommand({"sh", "-c", "echo one; echo two"}, true);
    EXPECT_TRUE(listed.succeeded());
    EXPECT_EQ(listed.output, "one\ntwo\n");
    EXPECT_EQ(qv::runCommand({"sh", "-c", "exit 3"}, false).exitCode, 3);
    EXPECT_EQ(qv::runCommand({"no-such-program-here"}, false).status, qv::CommandResult::Status::NotStarted);
    EXPECT_EQ(qv::runCommand({"sh", "-c", "yes"}, true, 4096).status, qv::CommandResult::Status::TooMuchOutput);
    // A stop of the caller's own, asked before the start: nothing runs.
    EXPECT_EQ(qv::runCommand({"sh", "-c", "exit 0"}, false, 4096, qv::StopToken::when([] { return true; })).status,
              qv::CommandResult::Status::Stopped);

    const Ended ended = inChild([] {
        qv::installStopSignals();
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            kill(getpid(), SIGTERM);
        }).detach();
        const qv::CommandResult slept = qv::runCommand({"sleep", "30"}, false);
        _exit(slept.status == qv::CommandResult::Status::Stopped ? 7 : 8);
    });
    EXPECT_EQ(ended.status, 7);
    EXPECT_LT(ended.seconds, 5.0);
}

TEST(EscapeControlsTest, ShownAsLsShowsThem) {
    EXPECT_EQ(qv::escapeControls("plain name.txt"), "plain name.txt");
    EXPECT_EQ(qv::escapeControls("a\tb\nc\\d"), "a\\tb\\nc\\\\d");
    EXPECT_EQ(qv::escapeControls("\x1b[2J\x7f\x01"), "\\033[2J\\177\\001");
    EXPECT_EQ(qv::escapeControls("caf\xc3\xa9"), "caf\xc3\xa9");
    // C1 controls: in UTF-8 (U+009B, a terminal's CSI) and as lone bytes;
    // other bytes outside UTF-8 and the characters just past C1 pass.
    EXPECT_EQ(qv::escapeControls("\xc2\x9b" "31mRED"), "\\302\\23331mRED");
    EXPECT_EQ(qv::escapeControls("a\x9b" "b\x85"), "a\\233b\\205");
    EXPECT_EQ(qv::escapeControls("\xc2\xa0\xff\xe2\x82\xac"), "\xc2\xa0\xff\xe2\x82\xac");
    EXPECT_EQ(qv::escapeControls("\xe2\x82"), "\xe2\\202") << "a cut sequence: its C1-range byte escaped";
}

}  // namespace

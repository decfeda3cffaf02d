/*
 * Starts the helper with posix_spawnp, with standard input and standard error on /dev/null and
 * standard output either on a close-on-exec pipe or on /dev/null, then waits for it. While
 * collecting, each wait polls the pipe and the stop's wake descriptor together, and output grows
 * by 64 KiB reads until end of file, a stop or the bound. After that a pidfd of the child is
 * polled the same way. A stop or too much output sends SIGKILL, and reap always collects the child
 * so that no zombie stays.
 */
#include "platform/CommandRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/UniqueFd.h"

extern char** environ;

namespace qv {
namespace {

// One buffer of this size is made once and reused for every read.
constexpr size_t kReadPiece = 64 * 1024;

// A descriptor that becomes readable when the child ends, or -1 where the
// kernel has none (then the wait blocks without watching for a stop).
int childEndFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Blocks until one of the descriptors is readable (the second: a stop's
// wake descriptor, or -1); which one, or -1 for a stop or a failure.
int waitForEither(int first, int second, const StopToken& stop) {
    pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
    // With no wake descriptor (-1), only the first entry is given to poll.
    const nfds_t count = second >= 0 ? 2 : 1;
    for (;;) {
        const int ready = poll(fds, count, -1);
        // A signal breaks poll with EINTR; that is how a stop is seen when there is no wake
        // descriptor.
        if (ready < 0 && errno == EINTR) {
            if (stop.requested()) return -1;
            continue;
        }
        if (ready < 0) return -1;
        // revents also holds POLLHUP: when the helper ends, the pipe reports this and the next
        // read returns 0.
        if (fds[0].revents != 0) return first;
        if (count == 2 && fds[1].revents != 0) return second;
    }
}

// waitpid is retried on EINTR, so the child is always collected; a Stopped or TooMuchOutput result
// keeps its status rather than reporting the SIGKILL sent to the child.
CommandResult reap(pid_t pid, CommandResult result) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (result.status == CommandResult::Status::Stopped || result.status == CommandResult::Status::TooMuchOutput)
        return result;
    if (WIFEXITED(status)) {
        result.status = CommandResult::Status::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        // Any status that is not a normal exit counts as Killed.
        result.status = CommandResult::Status::Killed;
    }
    return result;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& arguments, bool collectOutput, size_t maxOutput,
                         const StopToken& stop) {
    CommandResult result;
    if (stop.requested()) result.status = CommandResult::Status::Stopped;
    // Empty arguments give NotStarted; a stop already requested gives Stopped, and nothing is
    // spawned either way.
    if (arguments.empty() || stop.requested()) return result;
    int pipeFds[2] = {-1, -1};
    if (collectOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    UniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (collectOutput)
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The helper starts with the default handling of the stop signals.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored disposition survives exec; SETSIGDEF puts these four signals back to default in
    // the child.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // The copy gives the mutable char* that posix_spawnp takes; raw ends in the null that argv
    // needs.
    std::vector<std::string> argv = arguments;
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, raw[0], &actions, &attributes, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write end must be closed, or read would never see end of file while the parent
    // itself still holds the pipe open.
    writeEnd.reset();
    // When spawning fails, no child exists to reap, and the result stays NotStarted.
    if (spawned != 0) return result;

    const int stopFd = stop.wakeFd();
    if (collectOutput) {
        std::string piece(kReadPiece, '\0');
        for (;;) {
            // Anything but the pipe being ready (the stop descriptor, or a failed wait) ends
            // collection as Stopped.
            if (waitForEither(readEnd.get(), stopFd, stop) != readEnd.get()) {
                result.status = CommandResult::Status::Stopped;
                break;
            }
            const ssize_t n = read(readEnd.get(), piece.data(), piece.size());
            if (n < 0 && errno == EINTR) continue;
            // A return of 0 means end of file, because the helper closed its output; a read error
            // also ends collection.
            if (n <= 0) break;
            // The bound is checked before appending, so output never exceeds maxOutput. With 1
            // MiB, sixteen full pieces fit exactly, and one more byte trips the check.
            if (result.output.size() + static_cast<size_t>(n) > maxOutput) {
                result.status = CommandResult::Status::TooMuchOutput;
                break;
            }
            result.output.append(piece.data(), static_cast<size_t>(n));
        }
        readEnd.reset();
    }
    // NotStarted here means nothing has ended the run yet, so the child is waited for.
    if (result.status == CommandResult::Status::NotStarted) {
        const UniqueFd endFd(childEndFd(pid));
        // Without a pidfd, the code goes straight to reap, which blocks in waitpid.
        if (endFd && waitForEither(endFd.get(), stopFd, stop) != endFd.get()) result.status = CommandResult::Status::Stopped;
    }
    if (result.status == CommandResult::Status::Stopped || result.status == CommandResult::Status::TooMuchOutput)
        kill(pid, SIGKILL);
    return reap(pid, result);
}

}  // namespace qv

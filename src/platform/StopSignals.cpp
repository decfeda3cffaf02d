#include "platform/StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

namespace qv {
namespace {

// Set once by the thread that installs them, read by the handler on any
// thread: atomics, so every thread sees them whole.
std::atomic<int> pipeFds[2] = {-1, -1};
std::atomic<int> deadlineFds[2] = {-1, -1};  // the deadline thread's own pipe
// Written by the handler, read by any thread: lock-free atomics are both
// safe in a handler and ordered across threads.
std::atomic<int> received{0};
std::atomic<bool> exitOnSignal{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

bool makePipe(std::atomic<int> (&fds)[2], int flags) {
    int made[2];
    if (pipe2(made, flags) != 0) return false;
    fds[0] = made[0];
    fds[1] = made[1];
    return true;
}

// The file the handler removes before ending the process, in two buffers:
// a new path is written into the one not in use and then published by
// switching the index, so a handler (on any thread) never sees half a path.
constexpr size_t kMaxPath = 4096;
char removePaths[2][kMaxPath];
std::atomic<int> currentPath{0};  // lock-free, so safe in a handler

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeAndExit(int sig) {
    const char* path = removePaths[currentPath.load()];
    if (path[0] != '\0') unlink(path);
    _exit(128 + sig);
}

void onStopSignal(int sig) {
    const int savedErrno = errno;
    received = sig;
    if (exitOnSignal) removeAndExit(sig);
    const char byte = 1;
    if (const int fd = pipeFds[1]; fd >= 0) (void)!write(fd, &byte, 1);
    if (const int fd = deadlineFds[1]; fd >= 0) (void)!write(fd, &byte, 1);
    errno = savedErrno;
}

void handleWithStop(int sig) {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int blocked : kStopSignals) sigaddset(&action.sa_mask, blocked);
    sigaddset(&action.sa_mask, SIGPIPE);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

}  // namespace

bool installStopSignals() {
    const bool piped = pipeFds[0] >= 0 || makePipe(pipeFds, O_CLOEXEC | O_NONBLOCK);
    for (int sig : kStopSignals) handleWithStop(sig);
    return piped;
}

void stopOnBrokenPipe() { handleWithStop(SIGPIPE); }

bool startStopDeadline(std::chrono::milliseconds grace, std::function<void()> lastWords) {
    if (deadlineFds[0] >= 0) return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    try {
        std::thread([grace, lastWords = std::move(lastWords), fd = fds[0]] {
            // Every signal but the stop signals' own handling stays with the
            // program's other threads.
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            pollfd waiting{fd, POLLIN, 0};
            while (poll(&waiting, 1, -1) < 0 && errno == EINTR) {
            }
            std::this_thread::sleep_for(grace);
            if (lastWords) lastWords();
            _exit(128 + received.load());
        }).detach();
    } catch (const std::system_error&) {
        close(fds[0]);
        close(fds[1]);
        return false;  // no thread to be had: the program's own stop handling stays
    }
    deadlineFds[0] = fds[0];
    deadlineFds[1] = fds[1];
    if (received) {  // one that came before: the thread sees it too
        const char byte = 1;
        (void)!write(fds[1], &byte, 1);
    }
    return true;
}

StopSignalsHeld::StopSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kStopSignals) sigaddset(&held, sig);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int stopSignalFd() { return pipeFds[0]; }

int stopSignal() { return received; }

void drainStopSignalFd() {
    char bytes[64];
    if (const int fd = pipeFds[0]; fd >= 0)
        while (read(fd, bytes, sizeof bytes) > 0) {
        }
}

void exitOnStopSignal() {
    exitOnSignal = true;
    if (const int sig = stopSignal()) removeAndExit(sig);  // one that came before
}

void removeOnStopSignal(std::string_view path) {
    const int next = 1 - currentPath.load();
    const size_t n = path.size() < kMaxPath ? path.size() : 0;
    std::memcpy(removePaths[next], path.data(), n);
    removePaths[next][n] = '\0';
    currentPath.store(next);  // sequentially consistent: the bytes above come first
}

}  // namespace qv

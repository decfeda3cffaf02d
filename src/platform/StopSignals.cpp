#include "platform/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace qv {
namespace {

int pipeFds[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;

// The file the handler removes before ending the process. Written only with
// the signals blocked, read only by the handler.
char removePath[4096];
volatile std::sig_atomic_t exitOnSignal = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onStopSignal(int sig) {
    const int savedErrno = errno;
    received = sig;
    if (exitOnSignal) {
        if (removePath[0] != '\0') unlink(removePath);
        _exit(128 + sig);
    }
    if (pipeFds[1] >= 0) {
        const char byte = 1;
        (void)!write(pipeFds[1], &byte, 1);
    }
    errno = savedErrno;
}

// Runs change with the stop signals blocked, so the handler never sees a
// half-written path.
template <typename Change>
void withSignalsBlocked(Change change) {
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : kStopSignals) sigaddset(&block, sig);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    change();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

bool installStopSignals() {
    const bool piped = pipeFds[0] >= 0 || pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESTART;
    for (int sig : kStopSignals) sigaction(sig, &action, nullptr);
    return piped;
}

int stopSignalFd() { return pipeFds[0]; }

int stopSignal() { return received; }

void drainStopSignalFd() {
    char bytes[64];
    if (pipeFds[0] >= 0)
        while (read(pipeFds[0], bytes, sizeof bytes) > 0) {
        }
}

void exitOnStopSignal(std::string_view pathToRemove) {
    withSignalsBlocked([&] {
        const size_t n = pathToRemove.size() < sizeof removePath ? pathToRemove.size() : 0;
        std::memcpy(removePath, pathToRemove.data(), n);
        removePath[n] = '\0';
        exitOnSignal = 1;
    });
    // A signal that came before the handler could act on it.
    if (const int sig = stopSignal()) {
        if (removePath[0] != '\0') unlink(removePath);
        _exit(128 + sig);
    }
}

void clearExitOnStopSignal() {
    withSignalsBlocked([] {
        removePath[0] = '\0';
        exitOnSignal = 0;
    });
}

}  // namespace qv

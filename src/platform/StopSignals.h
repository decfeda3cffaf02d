#pragma once
// SIGINT, SIGTERM and SIGHUP ask a program to stop. The handler records the
// signal and writes one byte to a pipe, so an event loop can watch the pipe
// and long work can poll stopSignal() between its steps. A program whose
// only trace is a file it is still writing can instead have the handler
// remove that file and end the process at once.
#include <signal.h>

#include <chrono>
#include <functional>
#include <string_view>

namespace qv {

// Installs the handlers; false when the pipe could not be made (the
// handlers still record the signal).
bool installStopSignals();
// A writer whose output may be a pipe: a reader that went away (SIGPIPE)
// stops it like the signals above, instead of killing it where it stands.
void stopOnBrokenPipe();
// A last resort for a program whose main thread may be busy for long (a
// library call it cannot interrupt): a thread of its own waits for a stop
// signal, gives the program grace to end by itself, then runs lastWords
// (removing a temporary folder, say) and ends the process with status
// 128 + signal. Call after installStopSignals. lastWords must only use
// what lives as long as the process (the thread outlives main's frame).
// False when no thread or pipe could be had.
bool startStopDeadline(std::chrono::milliseconds grace, std::function<void()> lastWords);
// Holds the stop signals back while it lives (say, while a finished result
// moves into place, so the moves end together); one that came meanwhile is
// handled when it goes.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous_;
};
// Read end of the pipe, or -1.
int stopSignalFd();
// The signal received, or 0.
int stopSignal();
// A program's exit status after a stop: 128 + the signal.
inline int stopStatus() { return 128 + stopSignal(); }
// Empties the pipe after it became readable.
void drainStopSignalFd();

// From now on a stop signal ends the process at once with status
// 128 + signal, after removing the file named by removeOnStopSignal. A
// signal that was already recorded ends it right here.
void exitOnStopSignal();
// The file that such an exit removes; empty: none. Name a file before
// creating it and forget it only after it was renamed or removed, so that
// no signal falls between the two.
void removeOnStopSignal(std::string_view path);

}  // namespace qv

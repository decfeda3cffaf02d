#pragma once
// SIGINT, SIGTERM and SIGHUP ask a program to stop. The handler only records
// the signal and writes one byte to a pipe, so an event loop can watch the
// pipe and long work can poll stopSignal() between its steps.
// Optionally the handler removes one file itself and ends the process at
// once: for a program whose only trace is a file it is still writing.
#include <string_view>

namespace qv {

// Installs the handlers; false when the pipe could not be made (the
// handlers still record the signal).
bool installStopSignals();
// Read end of the pipe, or -1.
int stopSignalFd();
// The signal received, or 0.
int stopSignal();
// Empties the pipe after it became readable.
void drainStopSignalFd();

// From now on a stop signal removes pathToRemove (when not empty) and ends
// the process at once with status 128 + signal. A signal that was already
// recorded ends it right here. clearExitOnStopSignal returns to recording.
void exitOnStopSignal(std::string_view pathToRemove);
void clearExitOnStopSignal();

}  // namespace qv

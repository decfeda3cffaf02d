#pragma once
// Runs a helper program to its end (no shell: the arguments go as they are),
// optionally collecting what it writes to standard output, while its stop
// is watched: a stop ends the helper at once instead of waiting for it.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/StopToken.h"

namespace qv {

struct CommandResult {
    enum class Status {
        Exited,       // exitCode holds its status
        NotStarted,   // the program could not be started
        Killed,       // it ended by a signal of its own
        Stopped,      // the stop was requested; the helper was ended
        TooMuchOutput,
    };
    Status status = Status::NotStarted;
    int exitCode = -1;
    std::string output;

    bool succeeded() const { return status == Status::Exited && exitCode == 0; }
};

// arguments[0] is the program, looked up on PATH. Standard input is
// /dev/null, standard error is discarded; standard output is collected
// (up to maxOutput bytes) when collectOutput, else discarded too. The wait
// wakes on the stop's descriptor (StopToken::wakeFd).
CommandResult runCommand(const std::vector<std::string>& arguments, bool collectOutput,
                         size_t maxOutput = size_t{1} << 20, const StopToken& stop = StopToken::onStopSignals());

}  // namespace qv

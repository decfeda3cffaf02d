#pragma once
// What the creator's run reports to and asks of its surroundings: the window
// (or standard output when there is no display).
#include <string_view>

#include "creator/LogLine.h"

namespace qv::creator {

class CreatorSink {
public:
    virtual ~CreatorSink() = default;
    virtual void log(std::string_view line) = 0;
    virtual void setLabel(std::string_view text) = 0;
    // Lets pending window events through; false once the user has aborted.
    virtual bool letEventsThrough() = 0;
    // A failure or a usage line, with the system's reason when there is one,
    // for standard error; the log keeps its own line as well.
    virtual void failure(std::string_view line, std::string_view reason) { writeErrorLine(line, reason); }
};

}  // namespace qv::creator

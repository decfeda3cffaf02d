#pragma once
// What the creator's run reports to and asks of its surroundings: the window
// (or standard output when there is no display).
#include <string_view>

namespace qv::creator {

class CreatorSink {
public:
    virtual ~CreatorSink() = default;
    virtual void log(std::string_view line) = 0;
    virtual void setLabel(std::string_view text) = 0;
    // Lets pending window events through; false once the user has aborted.
    virtual bool letEventsThrough() = 0;
};

}  // namespace qv::creator

#pragma once
// The creator's sink without a window: the log on standard output, no
// label, no window events; for qvzpack without a display and for qvzmedium,
// whose run may clear its progress line before each log line and keep quiet.
#include <functional>
#include <string_view>

#include "creator/CreatorSink.h"

namespace qv::creator {

class ConsoleSink : public CreatorSink {
public:
    ConsoleSink() = default;
    explicit ConsoleSink(std::function<void()> beforeLine) : beforeLine_(std::move(beforeLine)) {}

    void log(std::string_view line) override;
    void setLabel(std::string_view) override {}
    bool letEventsThrough() override { return true; }  // stops come through the run's token

    bool quiet = false;  // the log is left out

private:
    std::function<void()> beforeLine_;
};

}  // namespace qv::creator

#pragma once
// A creator sink that keeps the log and the label for assertions and can
// play the user pressing Abort at a chosen pause.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "creator/CreatorSink.h"

namespace qv::test {

class RecordingSink : public creator::CreatorSink {
public:
    void log(std::string_view line) override { lines.emplace_back(line); }
    void setLabel(std::string_view text) override {
        label = text;
        if (onLabel) onLabel(label);
    }
    bool letEventsThrough() override { return ++pauses != abortAtPause; }
    void failure(std::string_view line, std::string_view reason) override {
        failures.emplace_back(std::string(line), std::string(reason));
    }

    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> failures;  // line, reason
    std::string label;
    int pauses = 0;
    int abortAtPause = -1;
    std::function<void(const std::string&)> onLabel;
};

}  // namespace qv::test

#pragma once
// What qvzmedium shows while it copies files and writes an image: on a
// terminal one line that redraws itself (what, done and total MB, percent,
// rate, time left), at most ten times a second; elsewhere (a pipe, a file)
// nothing, so that a log holds plain lines only. A log line clears it first.
// The line is cut to the terminal's width, so that it never wraps.
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace qv::medium {

class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ProgressLine(std::ostream& out, bool terminal, Clock clock = std::chrono::steady_clock::now)
        : out_(out), terminal_(terminal), clock_(std::move(clock)) {}

    // The terminal's columns, asked at each drawing (0: unknown, not cut).
    void setWidth(std::function<size_t()> width) { width_ = std::move(width); }

    // A new phase of total bytes.
    void begin(std::string_view what, uint64_t total);
    void advance(uint64_t bytes);
    // Takes the line away (before a log line, and at the end).
    void clear();

    // The line for a state, without its carriage return.
    static std::string text(std::string_view what, uint64_t done, uint64_t total, double seconds);

private:
    void draw(bool force);

    std::ostream& out_;
    bool terminal_;
    Clock clock_;
    std::function<size_t()> width_;
    std::string what_;
    uint64_t done_ = 0, total_ = 0;
    std::chrono::steady_clock::time_point start_{}, drawn_{};
    bool shown_ = false;
};

}  // namespace qv::medium

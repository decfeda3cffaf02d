#pragma once
// Reads text lines from an open file. A line ends at CR, CR LF or LF; a last
// line without an end is returned like any other. A UTF-8 byte-order mark
// at the very start (Windows editors write one) is no part of the text.
// A line keeps at most kMaxLineBytes: the rest of a longer one is read and
// dropped, so a line of any length costs no more memory than the bound
// (lastLineCut() tells). A stop is looked at every kStopPiece bytes read,
// within a line and across lines, so no input can hold a stop back.
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/StopToken.h"

namespace qv {

class LineReader {
public:
    enum class Status { Line, End, Error, Stopped };
    static constexpr size_t kMaxLineBytes = 64 * 1024;
    static constexpr size_t kStopPiece = 1 << 20;

    explicit LineReader(std::FILE* file, StopToken stop = {}) : file_(file), stop_(std::move(stop)) {}
    Status next(std::string& line);
    // Whether the file began with a byte-order mark (known once the first
    // line was read).
    bool hadByteOrderMark() const { return hadMark_; }
    // Whether the line last read was longer than kMaxLineBytes (and cut).
    bool lastLineCut() const { return cut_; }

private:
    std::FILE* file_;
    StopToken stop_;
    Status readLine(std::string& line);
    bool first_ = true;
    bool hadMark_ = false;
    bool cut_ = false;
    size_t sinceStopCheck_ = 0;
};

}  // namespace qv

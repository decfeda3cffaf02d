#pragma once
// Reads text lines from an open file. A line ends at CR, CR LF or LF; a last
// line without an end is returned like any other. A UTF-8 byte-order mark
// at the very start (Windows editors write one) is no part of the text.
#include <cstdio>
#include <string>

namespace qv {

class LineReader {
public:
    enum class Status { Line, End, Error };

    explicit LineReader(std::FILE* file) : file_(file) {}
    Status next(std::string& line);
    // Whether the file began with a byte-order mark (known once the first
    // line was read).
    bool hadByteOrderMark() const { return hadMark_; }

private:
    std::FILE* file_;
    Status readLine(std::string& line);
    bool first_ = true;
    bool hadMark_ = false;
};

}  // namespace qv

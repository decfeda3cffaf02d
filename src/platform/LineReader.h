#pragma once
// Reads text lines from an open file. A line ends at CR, CR LF or LF; a last
// line without an end is returned like any other.
#include <cstdio>
#include <string>

namespace qv {

class LineReader {
public:
    enum class Status { Line, End, Error };

    explicit LineReader(std::FILE* file) : file_(file) {}
    Status next(std::string& line);

private:
    std::FILE* file_;
};

}  // namespace qv

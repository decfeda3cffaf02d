#include "creator/LogLine.h"

#include <cstdio>

namespace qv::creator {

void writeLogLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);  // the line is out even if a signal ends the run next
}

}  // namespace qv::creator

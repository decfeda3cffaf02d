#include "creator/LogLine.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace qv::creator {

void writeLogLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);  // the line is out even if a signal ends the run next
}

void writeErrorLine(std::string_view line, std::string_view reason) {
    std::string text = std::string(program_invocation_short_name) + ": " + std::string(line);
    if (!reason.empty()) text += ": " + std::string(reason);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace qv::creator

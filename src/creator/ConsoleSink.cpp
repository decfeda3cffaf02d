#include "creator/ConsoleSink.h"

#include "creator/LogLine.h"

namespace qv::creator {

void ConsoleSink::log(std::string_view line) {
    if (quiet) return;
    if (beforeLine_) beforeLine_();
    writeLogLine(line);
}

}  // namespace qv::creator

#include "creator/ConsoleSink.h"

#include "creator/LogLine.h"
#include "platform/AsciiText.h"

namespace qv::creator {

void ConsoleSink::log(std::string_view line) {
    if (quiet) return;
    if (beforeLine_) beforeLine_();
    // Names come from files and scripts: their control bytes never reach the terminal.
    writeLogLine(escapeControls(line, false));
}

}  // namespace qv::creator

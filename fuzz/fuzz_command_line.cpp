// Fuzzes the creator's command line: options, names, derived package names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "creator/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const qv::creator::CommandLine parsed = qv::creator::parseCommandLine(line);
    (void)qv::creator::namesAProgram(parsed.packageFile);
    return 0;
}

// Fuzzes the reader of ELF version references that qvzmedium runs over the
// menu program and every library it carries: any bytes are read only where
// the file has them, and every reference comes with a library and version
// name taken whole from the file.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "medium/VersionNeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t asked = 0;
    const qv::medium::VersionNeeds read = qv::medium::parseVersionNeeds(
        [&](uint64_t offset, uint64_t count) -> std::optional<std::vector<unsigned char>> {
            FUZZ_CHECK(offset <= size && count <= size - offset);  // never beyond the file
            asked += count;
            return std::vector<unsigned char>(data + offset, data + offset + count);
        },
        size);
    // The reader looks at the header, the section table and two sections.
    FUZZ_CHECK(asked <= 64 + 3 * static_cast<uint64_t>(size));
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const qv::medium::VersionNeed& need : read.needs) {
        FUZZ_CHECK(read.status == qv::medium::VersionNeeds::Status::Ok);
        FUZZ_CHECK(text.find(need.library) != std::string::npos && text.find(need.version) != std::string::npos);
    }
    (void)qv::medium::versionFloor(read.needs);
    return 0;
}

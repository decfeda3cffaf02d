#include "platform/TempPath.h"

#include <cstdlib>

namespace qv {

std::string systemTempPath() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

}  // namespace qv

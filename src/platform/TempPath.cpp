#include "platform/TempPath.h"

#include <cstdlib>
#include <random>

namespace qv {

std::string systemTempPath() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

std::string hiddenTemporaryName() {
    static constexpr char kDigits[] = "0123456789abcdef";
    thread_local std::mt19937 random(std::random_device{}());
    std::string name = ".qvz";
    for (int i = 0; i < 6; ++i) name += kDigits[random() % 16];
    return name;
}

}  // namespace qv

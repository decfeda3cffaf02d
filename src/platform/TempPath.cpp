/*
 * Provides the folder for temporary files, short random hidden names, and a retry loop that offers
 * names to a caller's take function until one is claimed or an error other than EEXIST ends it.
 */
#include "platform/TempPath.h"

#include <cerrno>

#include <cstdlib>
#include <random>

namespace qv {

std::string systemTempPath() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    // path is never empty here, so back() always has a character to check; e.g. TMPDIR=/var/tmp
    // gives "/var/tmp/".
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

int takeUniqueName(const std::function<int(const std::string& name)>& take, std::string& taken,
                   const std::function<std::string(int attempt)>& makeName, int attempts) {
    int error = EEXIST;
    // With attempts of 0, take is never called and EEXIST is returned.
    for (int attempt = 0; attempt < attempts && error == EEXIST; ++attempt) {
        const std::string name = makeName ? makeName(attempt) : hiddenTemporaryName();
        if ((error = take(name)) == 0) taken = name;
    }
    return error;
}

}  // namespace qv

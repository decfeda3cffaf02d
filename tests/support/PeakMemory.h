#pragma once
// How much a piece of a test raises the process's peak memory: it runs in a
// forked child whose high-water mark is reset first (clear_refs), and the
// growth of that mark over the resident memory before it comes back, in
// KiB; -1 when it could not be told (or the body failed). Sanitizer builds
// have no meaningful figure: kNoFigure. Before the measure the child maps
// every page of the program's and libraries' code (how many the first calls
// would map depends on what the page cache holds), and it takes no
// transparent huge pages (they would round a touched page up to two
// mebibytes): what is left to count is what the body allocates.
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace qv::test {

inline constexpr int64_t kNoFigure = -2;

inline int64_t statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size()));
    return -1;
}

// Maps the pages of every executable file mapping (where the kernel can).
inline void mapCodePages() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t dash = line.find('-'), space = line.find(' ');
        if (dash == std::string::npos || space == std::string::npos || line.compare(space + 1, 4, "r-xp") != 0) continue;
        const uintptr_t start = std::stoull(line.substr(0, dash), nullptr, 16);
        const uintptr_t end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
#ifdef MADV_POPULATE_READ
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_READ);
#endif
    }
}

inline int64_t peakGrowthKiB(const std::function<bool()>& body) {
#if defined(__SANITIZE_ADDRESS__) || defined(QV_SANITIZED_BUILD)
    (void)body;
    return kNoFigure;
#else
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
        mapCodePages();
        int64_t growth = -1;
        try {
            const int64_t before = statusKiB("VmRSS:");
            std::ofstream("/proc/self/clear_refs") << "5";
            if (body()) growth = statusKiB("VmHWM:") - before;
        } catch (...) {
        }
        (void)!write(fds[1], &growth, sizeof growth);
        _exit(0);
    }
    close(fds[1]);
    int64_t growth = -1;
    if (child < 0 || read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return growth;
#endif
}

}  // namespace qv::test

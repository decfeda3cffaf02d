#pragma once
// Waits, blocked, until a file exists: the folder's creations and renames
// wake the wait (inotify), a generous deadline ends it. For files other
// processes make whole (written elsewhere and renamed into place).
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/UniqueFd.h"

namespace qv::test {

inline bool waitForFile(const std::filesystem::path& file, std::chrono::seconds deadline = std::chrono::seconds(30)) {
    const UniqueFd events(inotify_init1(IN_CLOEXEC));
    if (!events) return false;
    if (inotify_add_watch(events.get(), file.parent_path().c_str(), IN_CREATE | IN_MOVED_TO) < 0) return false;
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) return true;  // after the watch: no event falls between
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{events.get(), POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) > 0) {
            char buffer[4096];
            (void)!read(events.get(), buffer, sizeof buffer);
        }
    }
}

}  // namespace qv::test

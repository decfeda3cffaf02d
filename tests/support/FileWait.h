#pragma once
// Waits, blocked, for a condition that moves with the files of a folder:
// the folder's events (inotify) wake the wait to ask again, a generous
// deadline ends it. No event is lost between a question and the wait: the
// watch is set before the first question.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/UniqueFd.h"

namespace qv::test {

// Until done() holds, asked first and again after each of the folder's
// events in mask; false at the deadline.
inline bool waitForFolderChange(const std::filesystem::path& folder, uint32_t mask, const std::function<bool()>& done,
                                std::chrono::milliseconds deadline) {
    const UniqueFd events(inotify_init1(IN_CLOEXEC));
    if (!events) return false;
    if (inotify_add_watch(events.get(), folder.c_str(), mask) < 0) return false;
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{events.get(), POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) > 0) {
            char buffer[4096];
            (void)!read(events.get(), buffer, sizeof buffer);
        }
    }
}

// Until a file exists: the folder's creations and renames wake the wait.
// For files other processes make whole (written elsewhere and renamed into
// place).
inline bool waitForFile(const std::filesystem::path& file, std::chrono::seconds deadline = std::chrono::seconds(30)) {
    return waitForFolderChange(file.parent_path(), IN_CREATE | IN_MOVED_TO,
                               [&] {
                                   std::error_code ec;
                                   return std::filesystem::exists(file, ec);
                               },
                               deadline);
}

}  // namespace qv::test

#pragma once
// A program that was killed outright (SIGKILL, a crash, a power cut) leaves
// its working folder behind. Every running program holds a lock on its
// folder, so one starting later removes the folders of its kind that nobody
// holds: folders of this user whose names are the program's, not links, and
// older than a minimum age (a program that just made its folder takes the
// lock at once).
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// The number removed from parent.
int reclaimAbandonedFolders(const std::string& parent, const std::function<bool(std::string_view)>& isOurs,
                            std::chrono::seconds minimumAge);

}  // namespace qv

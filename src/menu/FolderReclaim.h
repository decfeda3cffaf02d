#pragma once
// A menu that was killed outright (SIGKILL, a crash, a power cut) leaves its
// temporary folder behind. Every running menu holds a lock on its folder, so
// a menu starting later removes the folders of its kind that nobody holds:
// folders of this user with the menu's name pattern, not links, and older
// than a minute (a menu that just made its folder takes the lock at once).
#include <chrono>
#include <string>

namespace qv::menu {

inline constexpr std::chrono::seconds kAbandonedAfter{60};

// tempPath: the system's temporary folder ending in "/". The number removed.
int reclaimAbandonedFolders(const std::string& tempPath, std::chrono::seconds minimumAge = kAbandonedAfter);

// Upper-case hexadecimal digits followed by ".QVI", as the menu names its folders.
bool isMenuFolderName(std::string_view name);

}  // namespace qv::menu

#pragma once
// The menu's own folders left by killed menus: removed at the next start
// unless a running menu holds them, by the platform's reclaim, for names of
// the menu's pattern older than a minute.
#include <chrono>
#include <string>
#include <string_view>

namespace qv::menu {

inline constexpr std::chrono::seconds kAbandonedAfter{60};

// tempPath: the system's temporary folder ending in "/". The number removed.
int reclaimAbandonedFolders(const std::string& tempPath, std::chrono::seconds minimumAge = kAbandonedAfter);

// Upper-case hexadecimal digits followed by ".QVI", as the menu names its folders.
bool isMenuFolderName(std::string_view name);

}  // namespace qv::menu

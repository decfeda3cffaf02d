#pragma once
// The menu's unpacking folders: named by the time the menu starts (an
// upper-case hexadecimal number and ".QVI", StartupNames), and those left
// by killed menus removed at the next start unless a running menu holds
// them, once older than a minute.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/TempFolder.h"

namespace qv::menu {

inline constexpr std::chrono::seconds kAbandonedAfter{60};

// The kind, its first name the one for firstValue, then the numbers after.
FolderKind menuFolders(uint32_t firstValue, std::chrono::seconds minimumAge = kAbandonedAfter);

// tempPath: the system's temporary folder ending in "/". The number removed.
int reclaimAbandonedFolders(const std::string& tempPath, std::chrono::seconds minimumAge = kAbandonedAfter);

// Upper-case hexadecimal digits followed by ".QVI", as the menu names its folders.
bool isMenuFolderName(std::string_view name);

}  // namespace qv::menu

/*
 * Describes the menu's temporary folders as a FolderKind, giving names from GetSUString for
 * successive numbers, ownership by isMenuFolderName, and an age limit. Reclaim passes that kind to
 * TempFolder, numbered from 0.
 */
#include "menu/MenuFolders.h"

#include "menu/StartupNames.h"

namespace qv::menu {
namespace {

constexpr std::string_view kSuffix = ".QVI";
constexpr size_t kMaxDigits = 8;

}  // namespace

bool isMenuFolderName(std::string_view name) {
    if (!name.ends_with(kSuffix)) return false;
    const std::string_view digits = name.substr(0, name.size() - kSuffix.size());
    if (digits.empty() || digits.size() > kMaxDigits) return false;
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

FolderKind menuFolders(uint32_t firstValue, std::chrono::seconds minimumAge) {
    FolderKind kind;
    // Attempt n names firstValue + n, in unsigned 32-bit arithmetic that wraps.
    kind.newName = [firstValue](int attempt) { return GetSUString(firstValue + static_cast<uint32_t>(attempt)); };
    kind.isOurs = isMenuFolderName;
    kind.minimumAge = minimumAge;
    return kind;
}

int reclaimAbandonedFolders(const std::string& tempPath, std::chrono::seconds minimumAge) {
    return TempFolder::reclaimAbandoned(tempPath, menuFolders(0, minimumAge));
}

}  // namespace qv::menu

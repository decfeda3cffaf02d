/*
 * Recognises the menu's own temporary folder names and passes that test to the platform reclaim,
 * which removes matching folders older than minimumAge and returns how many it removed.
 */
#include "menu/FolderReclaim.h"

#include "platform/FolderReclaim.h"

namespace qv::menu {
namespace {

constexpr std::string_view kSuffix = ".QVI";
constexpr size_t kMaxDigits = 8;

}  // namespace

bool isMenuFolderName(std::string_view name) {
    if (!name.ends_with(kSuffix)) return false;
    const std::string_view digits = name.substr(0, name.size() - kSuffix.size());
    // Between one and eight digits: "1A2B.QVI" passes, while ".QVI", "1a2b.QVI" and nine digits
    // fail.
    if (digits.empty() || digits.size() > kMaxDigits) return false;
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

int reclaimAbandonedFolders(const std::string& tempPath, std::chrono::seconds minimumAge) {
    return qv::reclaimAbandonedFolders(tempPath, isMenuFolderName, minimumAge);
}

}  // namespace qv::menu

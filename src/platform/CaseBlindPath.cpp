#include "platform/CaseBlindPath.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#include "platform/AsciiText.h"

namespace fs = std::filesystem;

namespace qv {
namespace {
std::atomic<uint64_t> listings{0};
}  // namespace

uint64_t CaseBlindResolver::listingsRead() { return listings.load(); }

// The entry of folder called component, exactly or else without regard to
// case; the exact spelling wins when both exist, and among other spellings
// the one that sorts first. A folder is read once; it is read again only
// when a name is not in it and the folder changed since.
std::optional<fs::path> CaseBlindResolver::matchComponent(const fs::path& folder, const fs::path& component) {
    std::error_code ec;
    const fs::path exact = folder / component;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    const std::string wanted = component.string();
    if (wanted == "." || wanted == "..") return std::nullopt;
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    const std::string key = toUpperAscii(wanted);
    const auto lookUp = [&](const Listing& listing) -> std::optional<fs::path> {
        const auto found = listing.names.find(key);
        if (found == listing.names.end()) return std::nullopt;
        std::error_code gone;
        if (!fs::exists(fs::symlink_status(folder / found->second, gone))) return std::nullopt;
        return folder / found->second;
    };
    const auto it = folders_.find(where);
    if (it != folders_.end())
        if (auto hit = lookUp(it->second)) return hit;
    const Listing* listing = listingOf(where, it == folders_.end() ? nullptr : &it->second);
    return listing ? lookUp(*listing) : std::nullopt;
}

// The folder's listing: the one held while the folder is unchanged (cached
// may be it), else read anew. Nothing when the folder cannot be read.
const CaseBlindResolver::Listing* CaseBlindResolver::listingOf(const fs::path& where, const Listing* cached) {
    std::error_code ec;
    const auto modified = fs::last_write_time(where, ec);
    if (ec) return nullptr;
    if (cached && cached->modified == modified) return nullptr;
    Listing listing{modified, {}, {}};
    listings.fetch_add(1);
    fs::directory_iterator entries(where, ec);
    if (ec) return nullptr;
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
        if (ec) break;
        std::string name = entries->path().filename().string();
        const std::string key = toUpperAscii(name);
        auto [slot, added] = listing.names.try_emplace(key, name);
        if (added) continue;
        // Spellings of one name: kept apart for caseTwins (rare, so few).
        auto& twins = listing.twins[key];
        if (twins.empty()) twins.push_back(slot->second);
        twins.push_back(name);
        if (name < slot->second) slot->second = std::move(name);
    }
    return &folders_.insert_or_assign(where, std::move(listing)).first->second;
}

// The folder's listing as it is now: the one held, or read anew.
const CaseBlindResolver::Listing* CaseBlindResolver::currentListing(const fs::path& folder) {
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    const auto it = folders_.find(where);
    std::error_code ec;
    if (it != folders_.end() && it->second.modified == fs::last_write_time(where, ec)) return &it->second;
    return listingOf(where, nullptr);
}

std::vector<std::string> CaseBlindResolver::entries(const fs::path& folder) {
    std::vector<std::string> names;
    if (const Listing* listing = currentListing(folder))
        for (const auto& [upper, name] : listing->names) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> CaseBlindResolver::caseTwins(const fs::path& file) {
    const Listing* listing = currentListing(file.parent_path());
    std::vector<std::string> others;
    if (!listing) return others;
    const std::string name = file.filename().string();
    const auto twins = listing->twins.find(toUpperAscii(name));
    if (twins == listing->twins.end()) return others;
    for (const std::string& twin : twins->second)
        if (twin != name) others.push_back(twin);
    return others;
}

std::optional<fs::path> CaseBlindResolver::resolveFolders(const fs::path& path) {
    fs::path result = path.root_path();
    for (const fs::path& component : path.relative_path()) {
        if (component.empty()) continue;
        auto next = matchComponent(result, component);
        if (!next) return std::nullopt;
        result = *next;
    }
    return result;
}

std::optional<fs::path> CaseBlindResolver::resolveExisting(std::string_view name) {
    if (name.empty()) return std::nullopt;
    return resolveFolders(pathFromScriptName(name));
}

std::optional<fs::path> CaseBlindResolver::resolveForCreate(std::string_view name) {
    const fs::path path = pathFromScriptName(name);
    if (!path.has_filename()) return std::nullopt;
    auto folder = resolveFolders(path.parent_path());
    if (!folder) return std::nullopt;
    if (auto existing = matchComponent(*folder, path.filename())) return existing;
    return *folder / path.filename();
}

fs::path pathFromScriptName(std::string_view name) {
    std::string native(name);
    for (char& c : native)
        if (c == '\\') c = '/';
    return fs::path(native);
}

std::optional<fs::path> resolveExisting(std::string_view name) { return CaseBlindResolver().resolveExisting(name); }

std::optional<fs::path> resolveForCreate(std::string_view name) { return CaseBlindResolver().resolveForCreate(name); }

std::string_view fileNamePart(std::string_view name) {
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace qv

#pragma once
// File names taken from scripts and command lines were written for file
// systems that ignore case and separate folders with "\". These helpers turn
// such a name into a path on this system: "\" reads as "/", and a component
// that does not exist as written is matched without regard to case.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace qv {

std::filesystem::path pathFromScriptName(std::string_view name);

// The existing file or folder the name refers to, or nothing when some
// component matches nothing.
std::optional<std::filesystem::path> resolveExisting(std::string_view name);

// For a file to be created: the folders are resolved as above; the last
// component takes the spelling of an existing entry that matches it, else it
// stays as written. Nothing when a folder component matches nothing.
std::optional<std::filesystem::path> resolveForCreate(std::string_view name);

// The same lookups for many names: each folder is read once into a map
// from upper-cased names to real ones (and again when it changed and a name
// is not in it), so looking up thousands of names stays linear.
class CaseBlindResolver {
public:
    std::optional<std::filesystem::path> resolveExisting(std::string_view name);
    std::optional<std::filesystem::path> resolveForCreate(std::string_view name);
    // The other entries beside an existing file whose names differ from its
    // own only in case (one listing per folder, shared with the lookups).
    std::vector<std::string> caseTwins(const std::filesystem::path& file);
    // The names in a folder (one spelling each, sorted), from the same listing.
    std::vector<std::string> entries(const std::filesystem::path& folder);
    // How many folder listings all resolvers of this process have read: the
    // cost that must not grow with the names looked up.
    static uint64_t listingsRead();

private:
    struct Listing {
        std::filesystem::file_time_type modified;
        std::unordered_map<std::string, std::string> names;  // upper case -> the spelling that wins
        std::unordered_map<std::string, std::vector<std::string>> twins;  // upper case -> every spelling, where several
    };
    const Listing* listingOf(const std::filesystem::path& where, const Listing* cached);
    const Listing* currentListing(const std::filesystem::path& folder);
    std::optional<std::filesystem::path> matchComponent(const std::filesystem::path& folder,
                                                        const std::filesystem::path& component);
    std::optional<std::filesystem::path> resolveFolders(const std::filesystem::path& path);

    std::map<std::filesystem::path, Listing> folders_;
};

// The file-name part: everything after the last "/" or "\".
std::string_view fileNamePart(std::string_view name);

}  // namespace qv

#pragma once
// Whether a path, its links followed, stays inside a folder: what a script
// names is taken from the script's folder only, never from where a link in
// it leads (a user's home, /etc); and whether a folder holds a path (the
// medium never travels inside itself).
#include <filesystem>
#include <optional>

namespace qv {

// Where path really is (every link followed) when that is outside folder;
// nothing when it stays inside, or when it leads to nothing at all.
std::optional<std::filesystem::path> leadsOutside(const std::filesystem::path& path, const std::filesystem::path& folder);

// Whether path is folder or inside it, both made absolute with their links
// followed as far as they exist (path need not exist yet).
bool holds(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace qv

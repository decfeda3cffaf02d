#pragma once
// Whether a path, its links followed, stays inside a folder: what a script
// names is taken from the script's folder only, never from where a link in
// it leads (a user's home, /etc).
#include <filesystem>
#include <optional>

namespace qv {

// Where path really is (every link followed) when that is outside folder;
// nothing when it stays inside, or when it leads to nothing at all.
std::optional<std::filesystem::path> leadsOutside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace qv

#pragma once
// The file-class registry: an INI-style file with a section per key path and
// the key's default value on a line "@=...". Key paths compare without
// regard to case; a missing file or key is a failed lookup.
//   [.INF]
//   @=inffile
//   [inffile\Shell\Install\Command]
//   @=/usr/bin/some-installer "%1"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// $XDG_CONFIG_HOME/quvaro/classes.ini, by default under ~/.config.
std::filesystem::path classesRegistryFile();

std::optional<std::string> registryDefaultValue(const std::filesystem::path& file, std::string_view keyPath);

// The command registered for installing .INF files, or empty.
std::string infInstallCommand(const std::filesystem::path& file);

}  // namespace qv

#pragma once
// Where the licences of the runtime's files are: the system's package
// database names the package each file came from, and each package keeps
// its copyright file (Debian: /usr/share/doc/PACKAGE/copyright).
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::medium {

struct PackageLicence {
    std::string package;
    std::filesystem::path copyright;  // empty when the package has none on this system
    bool operator==(const PackageLicence&) const = default;
};

struct LicenceSources {
    std::vector<PackageLicence> packages;         // by name, each once
    std::vector<std::filesystem::path> unowned;   // files no package owns
};

using FindLicences = std::function<LicenceSources(const std::vector<std::filesystem::path>& files)>;

// The package owning each path, from "dpkg-query -S" output lines such as
// "libqt6core6:amd64: /usr/lib/x86_64-linux-gnu/libQt6Core.so.6" (the
// architecture dropped; of several owners the first).
std::map<std::string, std::string> parseOwners(std::string_view output);

// Through dpkg-query; a file under /lib is also looked for under /usr/lib
// and the other way round (systems whose /lib is a link to /usr/lib).
LicenceSources dpkgLicences(const std::vector<std::filesystem::path>& files);

}  // namespace qv::medium

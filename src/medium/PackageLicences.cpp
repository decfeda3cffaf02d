#include "medium/PackageLicences.h"

#include <set>

#include "platform/CommandRunner.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

// The names under which the package database may list a file.
std::vector<std::string> candidates(const fs::path& file) {
    // The file's own name comes first, so it wins when several candidates are owned.
    // /usr/lib/x86_64-linux-gnu/libz.so.1 also yields /lib/x86_64-linux-gnu/libz.so.1 (substr(4)
    // drops "/usr"), and /lib64/x yields /usr/lib64/x.
    std::vector<std::string> names{file.string()};
    const std::string text = file.string();
    if (text.starts_with("/usr/lib/")) names.push_back(text.substr(4));
    else if (text.starts_with("/lib/") || text.starts_with("/lib64/")) names.push_back("/usr" + text);
    std::error_code ec;
    // The resolved path is tried too when it differs, as for a library reached through a link; on
    // any error it is left out.
    const fs::path real = fs::canonical(file, ec);
    if (!ec && real != file) {
        names.push_back(real.string());
        if (real.string().starts_with("/usr/lib/")) names.push_back(real.string().substr(4));
    }
    return names;
}

}  // namespace

std::map<std::string, std::string> parseOwners(std::string_view output) {
    std::map<std::string, std::string> owners;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view line = output.substr(start, end - start);
        // A last line without a newline still ends the loop, because start then passes the size.
        start = end + 1;
        // The first ": /" splits package from path; split + 2 keeps the path's leading slash.
        const size_t split = line.find(": /");
        if (split == std::string_view::npos || line.starts_with("diversion ")) continue;
        // For "a, b: /path" the first owner a is kept; "libqt6core6:amd64" loses its architecture
        // and becomes libqt6core6. emplace keeps a path's first line, so a later line for the same
        // path does not replace it.
        std::string_view package = line.substr(0, split);
        package = package.substr(0, package.find(','));
        package = package.substr(0, package.find(':'));
        if (!package.empty()) owners.emplace(std::string(line.substr(split + 2)), std::string(package));
    }
    return owners;
}

LicenceSources dpkgLicences(const std::vector<fs::path>& files) {
    std::vector<std::string> query{"dpkg-query", "-S"};
    for (const fs::path& file : files)
        for (std::string& name : candidates(file)) query.push_back(std::move(name));
    // Not found names make dpkg-query end with 1; what it found is still listed.
    const CommandResult answer = runCommand(query, true);
    const std::map<std::string, std::string> owners = parseOwners(answer.output);
    LicenceSources sources;
    std::set<std::string> packages;
    // Packages go to a set, so each is listed once and in name order, however many files it owns.
    for (const fs::path& file : files) {
        std::string owner;
        for (const std::string& name : candidates(file))
            if (auto found = owners.find(name); found != owners.end()) {
                owner = found->second;
                break;
            }
        if (owner.empty())
            sources.unowned.push_back(file);
        else
            packages.insert(owner);
    }
    for (const std::string& package : packages) {
        const fs::path copyright = fs::path("/usr/share/doc") / package / "copyright";
        std::error_code ec;
        sources.packages.push_back({package, fs::is_regular_file(copyright, ec) ? copyright : fs::path()});
    }
    return sources;
}

}  // namespace qv::medium

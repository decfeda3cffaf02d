#pragma once
// What the dynamic loader reports for one program or library (the listing
// "ldd" prints): the shared libraries it resolves, by name and path, and the
// names it cannot find.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::medium {

struct ResolvedLibrary {
    std::string soname;              // the name the loader looked for
    std::filesystem::path path;      // the file it found
    bool operator==(const ResolvedLibrary&) const = default;
};

struct LoaderListing {
    std::vector<ResolvedLibrary> libraries;
    std::vector<std::string> missing;  // "name => not found"
};

// Reads the loader's listing; lines it does not know (the kernel's virtual
// library, "statically linked") are passed over.
LoaderListing parseLoaderListing(std::string_view text);

}  // namespace qv::medium

#include "platform/FolderBound.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

fs::path real(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : fs::weakly_canonical(absolute, ec);
}

// Both real paths: whether inner is outer or below it.
bool within(const fs::path& outer, const fs::path& inner) {
    const fs::path rest = inner.lexically_relative(outer);
    return !rest.empty() && *rest.begin() != "..";
}

}  // namespace

std::optional<fs::path> leadsOutside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    if (ec) return std::nullopt;  // a link to nothing carries nothing
    if (within(real(folder), target)) return std::nullopt;
    return target;
}

bool holds(const fs::path& folder, const fs::path& path) { return within(real(folder), real(path)); }

}  // namespace qv

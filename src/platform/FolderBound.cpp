#include "platform/FolderBound.h"

namespace fs = std::filesystem;

namespace qv {

std::optional<fs::path> leadsOutside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return std::nullopt;  // a link to nothing carries nothing
    const fs::path bound = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return real;
    const fs::path rest = real.lexically_relative(bound);
    if (rest.empty() || *rest.begin() == "..") return real;
    return std::nullopt;
}

}  // namespace qv

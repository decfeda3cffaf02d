#include "platform/CaseBlindPath.h"

#include <string>
#include <system_error>

#include "platform/AsciiText.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

// Finds the entry of folder that is called component, exactly or else
// without regard to case. The exact spelling wins when both exist.
std::optional<fs::path> matchComponent(const fs::path& folder, const fs::path& component) {
    std::error_code ec;
    const fs::path exact = folder / component;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    const std::string wanted = component.string();
    if (wanted == "." || wanted == "..") return std::nullopt;
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    fs::directory_iterator it(where, ec);
    if (ec) return std::nullopt;
    std::optional<fs::path> best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string candidate = it->path().filename().string();
        if (equalsIgnoringCase(candidate, wanted) && (!best || candidate < best->filename().string()))
            best = folder / candidate;
    }
    return best;
}

std::optional<fs::path> resolveFolders(const fs::path& path) {
    fs::path result = path.root_path();
    for (const fs::path& component : path.relative_path()) {
        if (component.empty()) continue;
        auto next = matchComponent(result, component);
        if (!next) return std::nullopt;
        result = *next;
    }
    return result;
}

}  // namespace

fs::path pathFromScriptName(std::string_view name) {
    std::string native(name);
    for (char& c : native)
        if (c == '\\') c = '/';
    return fs::path(native);
}

std::optional<fs::path> resolveExisting(std::string_view name) {
    if (name.empty()) return std::nullopt;
    return resolveFolders(pathFromScriptName(name));
}

std::optional<fs::path> resolveForCreate(std::string_view name) {
    const fs::path path = pathFromScriptName(name);
    if (!path.has_filename()) return std::nullopt;
    auto folder = resolveFolders(path.parent_path());
    if (!folder) return std::nullopt;
    if (auto existing = matchComponent(*folder, path.filename())) return existing;
    return *folder / path.filename();
}

std::string_view fileNamePart(std::string_view name) {
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace qv

#include "menu/FileRule.h"

namespace qv::menu {

std::string applyFileRule(std::string_view value, std::string_view tempFolder) {
    CaseBlindResolver resolver;
    return applyFileRule(value, tempFolder, resolver);
}

std::string applyFileRule(std::string_view value, std::string_view tempFolder, CaseBlindResolver& resolver) {
    const std::string path = !value.empty() && value[0] == '#' ? std::string(value.substr(1))
                                                               : std::string(tempFolder) + std::string(value);
    // Resolved here, once: the readers open the path as it stands.
    if (auto found = resolver.resolveExisting(path)) return found->string();
    return path;
}

}  // namespace qv::menu

/*
 * Checks the name byte by byte, so UTF-8 bytes of 0x80 and above pass.
 */
#include "package/EntryName.h"

#include "package/PackageFormat.h"

namespace qv::package {

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    if (name == "." || name == "..") return false;
    for (const char ch : name) {
        // Unsigned, so those bytes are never read as negative and taken for control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

}  // namespace qv::package

/*
 * Parses ldd-style text line by line. A line with " => " gives a missing name when its target
 * reads "not found", or a library when the target is an absolute path. A line without an arrow
 * counts only when it starts with a path, named by its file name.
 */
#include "medium/LoaderListing.h"

namespace qv::medium {
namespace {

constexpr std::string_view kArrow = " => ";
constexpr std::string_view kNotFound = "not found";

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// "/path/to/lib.so (0x00007f...)" -> "/path/to/lib.so"
std::string_view withoutAddress(std::string_view text) {
    // The last " (0x" is taken, so a path holding that text earlier keeps it.
    const size_t open = text.rfind(" (0x");
    return trim(open == std::string_view::npos ? text : text.substr(0, open));
}

}  // namespace

LoaderListing parseLoaderListing(std::string_view text) {
    LoaderListing listing;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        const size_t arrow = line.find(kArrow);
        if (arrow != std::string_view::npos) {
            const std::string_view name = trim(line.substr(0, arrow));
            const std::string_view target = withoutAddress(line.substr(arrow + kArrow.size()));
            if (target == kNotFound)
                listing.missing.emplace_back(name);
            else if (!target.empty() && target.front() == '/')
                listing.libraries.push_back({std::string(name), std::filesystem::path(target)});
            continue;
        }
        // The loader itself is listed by its path alone.
        const std::string_view path = withoutAddress(line);
        if (!path.empty() && path.front() == '/') {
            const std::filesystem::path file(path);
            listing.libraries.push_back({file.filename().string(), file});
        }
    }
    return listing;
}

}  // namespace qv::medium

#include "medium/IsoTree.h"

#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "medium/MediumTexts.h"

namespace qv::medium {

std::optional<time_t> imageTime() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return std::time(nullptr);
    // Up to the last second of year 9999, the last an image's dates can hold.
    constexpr long long kLatest = 253402300799;
    errno = 0;
    char* end = nullptr;
    const long long seconds = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || seconds < 0 || seconds > kLatest) return std::nullopt;
    return static_cast<time_t>(seconds);
}

IsoLibrary::IsoLibrary() : ok_(iso_init() >= 0) {
    if (!ok_) return;
    char never[] = "NEVER";
    char prefix[] = "qvzmedium";
    iso_set_msgs_severities(never, never, prefix);
}

IsoLibrary::~IsoLibrary() {
    if (ok_) iso_finish();
}

ImageNow::ImageNow(time_t when) { iso_nowtime(&when, 1); }

ImageNow::~ImageNow() {
    time_t ignored = 0;
    iso_nowtime(&ignored, 2);
}

// Nodes are numbered as they are added (Rock Ridge's file serial numbers),
// so the order the file system lists them in must not count. Files that
// compressed(relative path) names get a zisofs filter, unless compressing
// saves no block or the file is past zisofs's 4 GiB.
int addTreeSorted(IsoImage* image, IsoDir* parent, const std::filesystem::path& folder,
                  const std::filesystem::path& relative, const CompressedFiles& compressed, time_t when) {
    std::error_code ec;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    if (ec) return ISO_FILE_ERROR;
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& entry : entries) {
        IsoNode* node = nullptr;
        if (int code = iso_tree_add_node(image, parent, entry.c_str(), &node); code < 0) return code;
        const std::filesystem::path inside = relative / entry.filename();
        // The kit's modes, not the builder's umask: folders and programs
        // 0755, other files 0644, so every user can open the disc and two
        // builds under any umask are the same bytes.
        const bool isFolder = iso_node_get_type(node) == LIBISO_DIR;
        const bool program = (iso_node_get_permissions(node) & 0111) != 0;
        iso_node_set_permissions(node, isFolder ? kFolderMode : program ? kProgramMode : kDataMode);
        iso_node_set_uid(node, 0);
        iso_node_set_gid(node, 0);
        iso_node_set_mtime(node, when);
        iso_node_set_atime(node, when);
        iso_node_set_ctime(node, when);
        if (isFolder) {
            if (int code = addTreeSorted(image, reinterpret_cast<IsoDir*>(node), entry, inside, compressed, when); code < 0)
                return code;
        } else if (iso_node_get_type(node) == LIBISO_FILE && compressed && compressed(inside)) {
            constexpr int kOnlyWhenSmaller = 1;
            const int code = iso_file_add_zisofs_filter(reinterpret_cast<IsoFile*>(node), kOnlyWhenSmaller);
            if (code < 0 && code != static_cast<int>(ISO_ZISOFS_TOO_LARGE)) return code;
        }
    }
    return ISO_SUCCESS;
}

}  // namespace qv::medium

/*
 * Opens a file as an ISO 9660 image through libisofs and gathers its volume label, the names in
 * its root folder and the lines of the library's El Torito and system-area reports. Each libisofs
 * object is held by a unique_ptr whose deleter calls the library's release function, so every
 * early return frees what was made so far. The first failure sets problem and returns with the
 * other fields empty. Report lines that move when a session is added are dropped, so two lists can
 * be compared line by line.
 */
#include "medium/BaseImage.h"

// Must be defined before libisofs.h is included to have any effect on what that header declares.
#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "medium/IsoTree.h"
#include "platform/FileHandle.h"

namespace qv::medium {
namespace {

struct ImageRelease {
    void operator()(IsoImage* image) const { iso_image_unref(image); }
};
struct SourceRelease {
    void operator()(IsoDataSource* source) const { iso_data_source_unref(source); }
};
struct ReadOptionsRelease {
    void operator()(IsoReadOpts* options) const { iso_read_opts_free(options); }
};
struct FeaturesRelease {
    void operator()(IsoReadImageFeatures* features) const { iso_read_image_features_destroy(features); }
};

// A report's lines, taken over from the library's array (freed with the
// flag the library asks for).
std::vector<std::string> reportLines(IsoImage* image, bool elTorito) {
    char** lines = nullptr;
    int count = 0;
    const int code = elTorito ? iso_image_report_el_torito(image, &lines, &count, 0)
                              : iso_image_report_system_area(image, &lines, &count, 0);
    std::vector<std::string> result;
    // A failed or empty report gives no lines, and no release call is made since no array was
    // handed out.
    if (code <= 0 || !lines) return result;
    for (int i = 0; i < count; ++i)
        if (lines[i]) result.emplace_back(lines[i]);
    // The strings were copied above. This second call, with bit 15 set, hands the array back to
    // the library, after which lines must not be read.
    if (elTorito) iso_image_report_el_torito(image, &lines, &count, 1 << 15);
    else iso_image_report_system_area(image, &lines, &count, 1 << 15);
    return result;
}

bool startsWith(const std::string& line, std::string_view head) { return line.compare(0, head.size(), head) == 0; }

// What changes, by right, when a session is added: where the catalog is,
// the size, the disk geometry the library derives from the size, and how
// it sums up the options it would write anew.
bool changesWithTheSession(const std::string& line) {
    return startsWith(line, "El Torito catalog ") || startsWith(line, "ISO image size/512") ||
           startsWith(line, "System area options") || startsWith(line, "System area summary") ||
           startsWith(line, "MBR heads per cyl") || startsWith(line, "MBR secs per head");
}

}  // namespace

BaseImage readBaseImage(const std::filesystem::path& path) {
    BaseImage base;
    // A plain file only: a device or fifo named as the base is no image.
    if (!openRegularFile(path)) {
        base.problem = "no such image, or not a plain file";
        return base;
    }
    // Declared before the handles below, so it is destroyed after them: each handle is released
    // while the library is still running.
    IsoLibrary library;
    if (!library.ok()) {
        base.problem = "the disc image library could not start";
        return base;
    }
    IsoDataSource* rawSource = nullptr;
    if (iso_data_source_new_from_file(path.c_str(), &rawSource) < 0) {
        base.problem = "cannot be read";
        return base;
    }
    std::unique_ptr<IsoDataSource, SourceRelease> source(rawSource);
    IsoReadOpts* rawOptions = nullptr;
    if (iso_read_opts_new(&rawOptions, 0) < 0) {
        base.problem = "the disc image library could not start";
        return base;
    }
    std::unique_ptr<IsoReadOpts, ReadOptionsRelease> options(rawOptions);
    iso_read_opts_set_no_iso1999(options.get(), 1);
    iso_read_opts_load_system_area(options.get(), 1);
    IsoImage* rawImage = nullptr;
    if (iso_image_new("base", &rawImage) < 0) {
        base.problem = "the disc image library could not start";
        return base;
    }
    std::unique_ptr<IsoImage, ImageRelease> image(rawImage);
    IsoReadImageFeatures* rawFeatures = nullptr;
    if (const int code = iso_image_import(image.get(), source.get(), options.get(), &rawFeatures); code < 0) {
        base.problem = std::string("not an ISO 9660 image, or a damaged one (") + iso_error_to_msg(code) + ")";
        return base;
    }
    std::unique_ptr<IsoReadImageFeatures, FeaturesRelease> features(rawFeatures);
    if (const char* label = iso_image_get_volume_id(image.get())) base.label = label;
    IsoDirIter* iter = nullptr;
    // If the root cannot be listed, rootNames stays empty and problem stays empty too.
    if (iso_dir_get_children(iso_image_get_root(image.get()), &iter) >= 0) {
        IsoNode* node = nullptr;
        while (iso_dir_iter_next(iter, &node) == 1)
            if (const char* name = iso_node_get_name(node)) base.rootNames.emplace_back(name);
        iso_dir_iter_free(iter);
    }
    // El Torito lines come first, then the system area's. The filter applies to both reports
    // alike.
    for (const bool elTorito : {true, false})
        for (std::string& line : reportLines(image.get(), elTorito))
            if (!changesWithTheSession(line)) base.bootRecords.push_back(std::move(line));
    return base;
}

// A linear search. Example: before {A, B, C} and after {A, C} give B. An empty before gives an
// empty result. A line repeated in before needs only one copy in after.
std::string lostBootRecord(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    for (const std::string& line : before)
        if (std::find(after.begin(), after.end(), line) == after.end()) return line;
    return {};
}

}  // namespace qv::medium

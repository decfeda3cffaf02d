#include "medium/IsoImageWriter.h"

// The image is read through libisofs's own copy of the burn source
// interface (no disc-burning library is involved).
#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace qv::medium {
namespace {

constexpr int kSector = 2048;
constexpr mode_t kRootMode = 0755;
constexpr char kApplicationId[] = "QUVARO MENU";

// libisofs's global set-up, for the length of one image.
class IsoLibrary {
public:
    IsoLibrary() : ok_(iso_init() >= 0) {
        if (!ok_) return;
        // Its messages become our results; it prints nothing itself.
        char queue[] = "NEVER";
        char print[] = "NEVER";
        char prefix[] = "qvzmedium";
        iso_set_msgs_severities(queue, print, prefix);
    }
    ~IsoLibrary() {
        if (ok_) iso_finish();
    }
    IsoLibrary(const IsoLibrary&) = delete;
    IsoLibrary& operator=(const IsoLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

struct ImageRelease {
    void operator()(IsoImage* image) const { iso_image_unref(image); }
};
struct OptionsRelease {
    void operator()(IsoWriteOpts* options) const { iso_write_opts_free(options); }
};
struct SourceRelease {
    void operator()(burn_source* source) const {
        source->free_data(source);
        std::free(source);
    }
};

IsoResult failed(std::string what, int code) {
    return {IsoResult::Status::Failed, what + ": " + iso_error_to_msg(code)};
}

}  // namespace

IsoResult writeIsoImage(const std::filesystem::path& tree, const std::string& label, std::FILE* out,
                        const StopToken& stop) {
    IsoLibrary library;
    if (!library.ok()) return {IsoResult::Status::Failed, "the disc image library could not start"};

    IsoImage* rawImage = nullptr;
    if (int code = iso_image_new(label.c_str(), &rawImage); code < 0) return failed("image", code);
    std::unique_ptr<IsoImage, ImageRelease> image(rawImage);
    iso_image_set_application_id(image.get(), kApplicationId);
    iso_tree_set_follow_symlinks(image.get(), 0);
    iso_tree_set_ignore_hidden(image.get(), 0);
    IsoDir* root = iso_image_get_root(image.get());
    if (int code = iso_tree_add_dir_rec(image.get(), root, tree.c_str()); code < 0)
        return failed("adding the files", code);
    // The root as the folder it came from, like every folder below it.
    iso_node_set_permissions(reinterpret_cast<IsoNode*>(root), kRootMode);

    IsoWriteOpts* rawOptions = nullptr;
    if (int code = iso_write_opts_new(&rawOptions, 1); code < 0) return failed("options", code);  // Rock Ridge, level 3
    std::unique_ptr<IsoWriteOpts, OptionsRelease> options(rawOptions);
    iso_write_opts_set_joliet(options.get(), 1);
    iso_write_opts_set_joliet_longer_paths(options.get(), 1);
    // Modes as in the tree; owner and group root, as on any pressed disc.
    iso_write_opts_set_replace_mode(options.get(), 0, 0, 2, 2);
    iso_write_opts_set_default_uid(options.get(), 0);
    iso_write_opts_set_default_gid(options.get(), 0);

    burn_source* rawSource = nullptr;
    if (int code = iso_image_create_burn_source(image.get(), options.get(), &rawSource); code < 0)
        return failed("writing", code);
    std::unique_ptr<burn_source, SourceRelease> source(rawSource);

    // One sector a call: the source's contract (larger reads may come back short).
    std::vector<unsigned char> piece(kSector);
    const off_t expected = source->get_size(source.get());
    off_t total = 0;
    for (;;) {
        if (stop.requested()) {
            source->cancel(source.get());
            return {IsoResult::Status::Stopped, {}};
        }
        const int n = source->read_xt(source.get(), piece.data(), kSector);
        if (n < 0) {
            source->cancel(source.get());
            return {IsoResult::Status::Failed, "the image could not be put together"};
        }
        if (n == 0) break;
        total += n;
        if (std::fwrite(piece.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            source->cancel(source.get());
            return {IsoResult::Status::Failed, "write error"};
        }
    }
    if (total != expected) return {IsoResult::Status::Failed, "the image came out shorter than planned"};
    if (std::fflush(out) != 0) return {IsoResult::Status::Failed, "write error"};
    return {IsoResult::Status::Ok, {}};
}

}  // namespace qv::medium

#include "medium/IsoImageWriter.h"

// The image is read through libisofs's own copy of the burn source
// interface (no disc-burning library is involved).
#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <memory>
#include <vector>

#include "medium/IsoTree.h"
#include "medium/MediumTexts.h"

namespace qv::medium {
namespace {

constexpr int kSector = 2048;
constexpr char kApplicationId[] = "QUVARO MENU";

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
                        const StopToken& stop, const std::optional<MediumKind>& fit, ProgressLine* progress,
                        const CompressedFiles& compressed) {
    IsoLibrary library;
    if (!library.ok()) return {IsoResult::Status::Failed, "the disc image library could not start"};
    const std::optional<time_t> when = imageTime();
    if (!when) return {IsoResult::Status::Failed, "SOURCE_DATE_EPOCH is not a count of seconds since 1970"};
    const ImageNow now(*when);

    IsoImage* rawImage = nullptr;
    if (int code = iso_image_new(label.c_str(), &rawImage); code < 0) return failed("image", code);
    std::unique_ptr<IsoImage, ImageRelease> image(rawImage);
    iso_image_set_application_id(image.get(), kApplicationId);
    iso_tree_set_follow_symlinks(image.get(), 0);
    iso_tree_set_ignore_hidden(image.get(), 0);
    IsoDir* root = iso_image_get_root(image.get());
    if (int code = addTreeSorted(image.get(), root, tree, {}, compressed, *when); code < 0) return failed("adding the files", code);
    // The root as the folder it came from, like every folder below it.
    iso_node_set_permissions(reinterpret_cast<IsoNode*>(root), kFolderMode);

    IsoWriteOpts* rawOptions = nullptr;
    if (int code = iso_write_opts_new(&rawOptions, 1); code < 0) return failed("options", code);  // Rock Ridge, level 3
    std::unique_ptr<IsoWriteOpts, OptionsRelease> options(rawOptions);
    iso_write_opts_set_joliet(options.get(), 1);
    iso_write_opts_set_joliet_longer_paths(options.get(), 1);
    // Modes as in the tree; owner and group root, as on any pressed disc.
    iso_write_opts_set_replace_mode(options.get(), 0, 0, 2, 2);
    iso_write_opts_set_default_uid(options.get(), 0);
    iso_write_opts_set_default_gid(options.get(), 0);
    // Every date in the image is the image's date, in GMT: two images of the
    // same files with one date are the same bytes, whenever they were made.
    iso_write_opts_set_always_gmt(options.get(), 1);
    iso_write_opts_set_replace_timestamps(options.get(), 2);
    iso_write_opts_set_default_timestamp(options.get(), *when);
    std::tm utc{};
    gmtime_r(&*when, &utc);
    char stamp[32] = "";
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S00", &utc);
    iso_write_opts_set_pvd_times(options.get(), *when, *when, 0, *when, stamp);
    // Rock Ridge 1.10 has no file serial numbers, which libisofs hands out
    // in an order of its own (a medium has no hard links to keep).
    iso_write_opts_set_rrip_version_1_10(options.get(), 1);

    burn_source* rawSource = nullptr;
    if (int code = iso_image_create_burn_source(image.get(), options.get(), &rawSource); code < 0)
        return failed("writing", code);
    std::unique_ptr<burn_source, SourceRelease> source(rawSource);

    // One sector a call: the source's contract (larger reads may come back short).
    std::vector<unsigned char> piece(kSector);
    const off_t expected = source->get_size(source.get());
    if (fit)
        if (auto why = notFitting(static_cast<uint64_t>(expected), *fit)) {
            source->cancel(source.get());
            return {IsoResult::Status::Failed, "would not fit: the image takes " + *why};
        }
    off_t total = 0;
    if (progress) progress->begin("Writing the image", static_cast<uint64_t>(expected));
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
        if (progress) progress->advance(static_cast<uint64_t>(n));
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

#pragma once
// Puts a folder tree into an ISO image being made (libisofs), the one way
// both kinds of image (a new one, and the menu added onto a base image) get
// their files: entries in the order of their names, the kit's modes, owner
// and group root, every date the image's date, and the files chosen stored
// compressed (zisofs).
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

// libisofs's own types (its header is included where they are used).
struct Iso_Image;
struct Iso_Dir;

namespace qv::medium {

// Whether the file at a path relative to the image's root is stored compressed.
using CompressedFiles = std::function<bool(const std::filesystem::path& relative)>;

// Adds folder's entries under parent (relative: parent's path in the
// image). A libisofs code: < 0 on failure.
int addTreeSorted(Iso_Image* image, Iso_Dir* parent, const std::filesystem::path& folder,
                  const std::filesystem::path& relative, const CompressedFiles& compressed, time_t when);

// The image's one date, for every timestamp in it: SOURCE_DATE_EPOCH when
// it is set (the reproducible-builds convention), else now, to the second.
// Nothing for a SOURCE_DATE_EPOCH that is not a count of seconds.
std::optional<time_t> imageTime();

// libisofs's global set-up, for the length of one image made or read: its
// messages become our results; it prints nothing itself. (libisoburn's
// own set-up covers libisofs too: not both at once.)
class IsoLibrary {
public:
    IsoLibrary();
    ~IsoLibrary();
    IsoLibrary(const IsoLibrary&) = delete;
    IsoLibrary& operator=(const IsoLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// While an image is made, libisofs's "now" is the image's date.
class ImageNow {
public:
    explicit ImageNow(time_t when);
    ~ImageNow();
    ImageNow(const ImageNow&) = delete;
    ImageNow& operator=(const ImageNow&) = delete;
};

}  // namespace qv::medium

#pragma once
// How large a picture the menu decodes, told from the file's size and its
// header before anything is decoded: a picture file of at most
// kMaxFileBytes, at most kMaxPixels pixels, and no more decoded bytes per
// byte of file than the best compression gives (a header that promises
// more pixels than its data can hold is a picture bomb, or a cut file).
// The pictures shown at once (background, icons, previews) share
// kPagePixels; one that does not fit is shown as missing, as a picture
// that fails to load.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qv::menu {

enum class PictureVerdict { Fits, FileTooLarge, TooManyPixels, ShorterThanItsHeader, SizeUnknown, PageFull };

struct PictureSize {
    uint64_t width = 0;
    uint64_t height = 0;
};

class PictureBounds {
public:
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;
    static constexpr uint64_t kMaxPixels = 4096ull * 4096;
    static constexpr uint64_t kPagePixels = kMaxPixels * 3 / 2;
    // Deflate's best is about 1032 to 1; a decoded pixel takes four bytes.
    static constexpr uint64_t kMaxPixelsPerFileByte = 1100 / 4;
    // A file too small for the ratio to say anything: a few pixels of
    // header in any format.
    static constexpr uint64_t kSmallPixels = 256ull * 256;
    // Without a size in its header a picture is decoded only when small.
    static constexpr uint64_t kMaxFileBytesWithoutSize = 1 << 20;

    // size: what the header says, nothing when it says nothing.
    static PictureVerdict judge(uint64_t fileBytes, std::optional<PictureSize> size);
    // The verdict in words, for the checker: "its header says ...".
    static std::string reason(PictureVerdict verdict, uint64_t fileBytes, std::optional<PictureSize> size);
};

// The pixels of the pictures shown at once, by place: a picture replacing
// another in its place gives back the other's pixels.
class PictureBudget {
public:
    enum Place { Background, NoPreview, Preview, TitleIcon, FirstIcon, kPlaces = FirstIcon + 31 };

    // Whether a picture of this size fits beside the others shown; if it
    // does, it is counted in its place.
    bool take(int place, uint64_t pixels);
    void release(int place) { used_[static_cast<size_t>(place)] = 0; }
    uint64_t total() const;

private:
    std::array<uint64_t, kPlaces> used_{};
};

}  // namespace qv::menu

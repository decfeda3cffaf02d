#pragma once
// How large a picture the menu decodes, judged by what decoding it costs:
// a picture file of at most kMaxFileBytes and at most kMaxPixels pixels
// (each side by its magnitude: a BMP stored top down gives a negative
// height), whatever its format and however well it compresses (a solid
// colour in a few hundred bytes is a picture like any other). One image's
// memory is held to kMaxImageBytes, the widest pixel Qt decodes into. The
// pictures shown at once (background, icons, previews) share kPagePixels;
// one that does not fit is shown as missing, as a picture that fails to
// load.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qv::menu {

enum class PictureVerdict { Fits, FileTooLarge, TooManyPixels, SizeUnknown, PageFull };

struct PictureSize {
    uint64_t width = 0;
    uint64_t height = 0;
};

class PictureBounds {
public:
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;
    static constexpr uint64_t kMaxPixels = 4096ull * 4096;
    static constexpr uint64_t kPagePixels = kMaxPixels * 3 / 2;
    // A pixel of 16 bits a channel with alpha (a 16-bit PNG) takes eight bytes.
    static constexpr uint64_t kMaxImageBytes = kMaxPixels * 8;
    // Without a size in its header a picture is decoded only when small.
    static constexpr uint64_t kMaxFileBytesWithoutSize = 1 << 20;

    // size: what the header says (sides by magnitude), nothing when it says nothing.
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

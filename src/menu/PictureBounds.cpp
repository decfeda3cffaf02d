/*
 * judge rejects a picture first by its file size, then by each side, then by its pixel count.
 * reason puts that verdict into words. PictureBudget keeps one pixel count per place, so the total
 * on a page stays within kPagePixels.
 */
#include "menu/PictureBounds.h"

#include <numeric>

namespace qv::menu {

PictureVerdict PictureBounds::judge(uint64_t fileBytes, std::optional<PictureSize> size) {
    if (fileBytes > kMaxFileBytes) return PictureVerdict::FileTooLarge;
    // With no size, only files up to 1 MiB are decoded.
    if (!size) return fileBytes <= kMaxFileBytesWithoutSize ? PictureVerdict::Fits : PictureVerdict::SizeUnknown;
    // Each side at most kMaxPixels: the product cannot overflow.
    if (size->width > kMaxPixels || size->height > kMaxPixels) return PictureVerdict::TooManyPixels;
    // For example, 4096 x 4096 equals kMaxPixels and fits, while 4097 x 4096 is already refused by
    // the side check.
    const uint64_t pixels = size->width * size->height;
    if (pixels > kMaxPixels) return PictureVerdict::TooManyPixels;
    return PictureVerdict::Fits;
}

std::string PictureBounds::reason(PictureVerdict verdict, uint64_t fileBytes, std::optional<PictureSize> size) {
    const std::string declared =
        size ? std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels" : std::string();
    switch (verdict) {
        case PictureVerdict::Fits: return {};
        case PictureVerdict::FileTooLarge:
            // The shift by 20 turns bytes into MiB: 64 here.
            return "its " + std::to_string(fileBytes) + " bytes are more than the " + std::to_string(kMaxFileBytes >> 20) +
                   " MiB a picture may take";
        case PictureVerdict::TooManyPixels:
            return "its header says " + declared + ", more than the " + std::to_string(kMaxPixels) +
                   " a picture may have";
        case PictureVerdict::SizeUnknown:
            return "its header gives no size and its " + std::to_string(fileBytes) + " bytes are more than " +
                   std::to_string(kMaxFileBytesWithoutSize >> 20) + " MiB";
        case PictureVerdict::PageFull:
            return "the pictures shown with it already take the " + std::to_string(kPagePixels) + " pixels a page may hold";
    }
    // This is reached only for a value outside the listed verdicts.
    return {};
}

bool PictureBudget::take(int place, uint64_t pixels) {
    const size_t at = static_cast<size_t>(place);
    // The place's current count is subtracted first, so a replacement costs only its own pixels.
    // For example, a 16777216-pixel background replaced by another of the same size gives
    // 16777216, which is within 25165824.
    if (total() - used_[at] + pixels > PictureBounds::kPagePixels) return false;
    // On refusal nothing changes, and the earlier picture's count stays.
    used_[at] = pixels;
    return true;
}

uint64_t PictureBudget::total() const { return std::accumulate(used_.begin(), used_.end(), uint64_t{0}); }

}  // namespace qv::menu

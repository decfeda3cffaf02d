// The picture bounds: a table of file sizes and headers (forged bombs among them) with the verdict for each, its words, and the page's budget.
#include <gtest/gtest.h>

#include <optional>

#include "menu/PictureBounds.h"

namespace {

using qv::menu::PictureBounds;
using qv::menu::PictureBudget;
using qv::menu::PictureSize;
using qv::menu::PictureVerdict;

// size is what the header declares, nullopt when none could be read.
struct BoundsCase {
    const char* name;
    uint64_t fileBytes;
    std::optional<PictureSize> size;
    PictureVerdict verdict;
};
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class PictureBoundsTest : public testing::TestWithParam<BoundsCase> {};

TEST_P(PictureBoundsTest, JudgedFromTheHeaderBeforeDecoding) {
    const BoundsCase& c = GetParam();
    EXPECT_EQ(PictureBounds::judge(c.fileBytes, c.size), c.verdict);
    // The reason text is empty exactly for Fits.
    EXPECT_EQ(PictureBounds::reason(c.verdict, c.fileBytes, c.size).empty(), c.verdict == PictureVerdict::Fits);
}

constexpr uint64_t kMiB = 1 << 20;

// 599 × 399 × 4 + 54 = 956058 bytes for the first row; 4096 × 4096 = 16777216 pixels passes even
// in 118 bytes while 5792 × 5792 = 33547264 is refused in any size of file, so pixels alone
// decide; 1000 × 1000 is refused in a 2 GiB file on its size; with no header size 4000 bytes pass
// and 8 MiB do not.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureBoundsTest,
    testing::Values(
        BoundsCase{"window_sized_bmp", 599 * 399 * 4 + 54, PictureSize{599, 399}, PictureVerdict::Fits},
        BoundsCase{"small_icon_of_few_bytes", 120, PictureSize{32, 32}, PictureVerdict::Fits},
        BoundsCase{"largest_side_compressed_png", 70 * 1024, PictureSize{4096, 4096}, PictureVerdict::Fits},
        BoundsCase{"bmp_bomb_118_bytes", 118, PictureSize{5792, 5792}, PictureVerdict::TooManyPixels},
        BoundsCase{"png_bomb_of_zeros", 100 * 1024, PictureSize{5792, 5792}, PictureVerdict::TooManyPixels},
        BoundsCase{"one_very_long_side", 10 * kMiB, PictureSize{1, 1ull << 40}, PictureVerdict::TooManyPixels},
        BoundsCase{"solid_colour_in_few_bytes", 317, PictureSize{599, 399}, PictureVerdict::Fits},
        BoundsCase{"largest_picture_in_few_bytes", 118, PictureSize{4096, 4096}, PictureVerdict::Fits},
        BoundsCase{"file_of_two_gigabytes", 2048 * kMiB, PictureSize{1000, 1000}, PictureVerdict::FileTooLarge},
        BoundsCase{"no_size_small_file", 4000, std::nullopt, PictureVerdict::Fits},
        BoundsCase{"no_size_large_file", 8 * kMiB, std::nullopt, PictureVerdict::SizeUnknown}),
    [](const testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST(PictureBudgetTest, PicturesShownAtOnceShareThePagesPixels) {
    PictureBudget budget;
    const uint64_t big = PictureBounds::kMaxPixels;
    // Background takes a largest picture's pixels.
    EXPECT_TRUE(budget.take(PictureBudget::Background, big));
    EXPECT_FALSE(budget.take(PictureBudget::FirstIcon, big)) << "a second picture of the largest size does not fit";
    // The icon then fits with exactly what is left of the page.
    EXPECT_TRUE(budget.take(PictureBudget::FirstIcon, PictureBounds::kPagePixels - big));
    // Retaking a slot replaces its own share, so the total does not grow.
    EXPECT_TRUE(budget.take(PictureBudget::Background, big)) << "a picture replacing another gives its pixels back";
    budget.release(PictureBudget::Background);
    // Slots are numbered from FirstIcon, so FirstIcon + 30 is a slot of its own.
    EXPECT_TRUE(budget.take(PictureBudget::FirstIcon + 30, big));
    // (kPagePixels - big) + big: the icon's share and slot 30's fill the page.
    EXPECT_EQ(budget.total(), PictureBounds::kPagePixels);
}

}  // namespace

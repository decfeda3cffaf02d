/*
 * Wraps one libdeflate decompressor whose allocation may fail; a missing one makes every inflate
 * report OutOfMemory.
 */
#include "package/EntryInflater.h"

#include <libdeflate.h>

namespace qv::package {

EntryInflater::EntryInflater() : decompressor_(libdeflate_alloc_decompressor()) {}

EntryInflater::~EntryInflater() {
    if (decompressor_) libdeflate_free_decompressor(decompressor_);
}

InflateStatus EntryInflater::inflate(const uint8_t* stream, size_t streamSize, uint8_t* out, size_t originalSize) {
    if (!decompressor_) return InflateStatus::OutOfMemory;
    // An empty entry still needs real pointers.
    static const uint8_t kNothing = 0;
    uint8_t spare = 0;
    size_t usedIn = 0, madeOut = 0;
    // Both counts are asked for, so libdeflate also succeeds on shorter output or unused input;
    // the next line rejects both.
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        decompressor_, streamSize ? stream : &kNothing, streamSize, originalSize ? out : &spare, originalSize,
        &usedIn, &madeOut);
    // Trailing bytes after the stream, or fewer bytes than recorded, count as Damaged.
    const bool exact = result == LIBDEFLATE_SUCCESS && madeOut == originalSize && usedIn == streamSize;
    return exact ? InflateStatus::Ok : InflateStatus::Damaged;
}

}  // namespace qv::package

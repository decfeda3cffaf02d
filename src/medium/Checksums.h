#pragma once
// The medium's checksums, in the format of coreutils' sha256sum (which
// computes them): SHA256SUMS at a folder medium's root, for every file but
// itself by its path from the root, and IMAGE.iso.sha256 beside an image.
// "sha256sum -c" verifies either from its own folder.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Failure.h"
#include "platform/StopToken.h"

namespace qv::medium {

inline constexpr std::string_view kSumsName = "SHA256SUMS";

// The text of root's SHA256SUMS (files in the order of their paths), put in
// sums; the staging folder writes it.
Failure folderSums(const std::filesystem::path& root, std::string& sums, const StopToken& stop);

// Writes IMAGE.sha256 beside the image.
Failure writeImageSum(const std::filesystem::path& image, const StopToken& stop);

}  // namespace qv::medium

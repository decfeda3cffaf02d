#pragma once
// The common media a disc image is written to, smallest first, with what
// each holds: the summary names the smallest the medium fits, and --fit
// refuses one that would not fit before the image is written.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "medium/DiscFiles.h"
#include "medium/PackageLicences.h"
#include "medium/RuntimePlan.h"

namespace qv::medium {

struct MediumKind {
    std::string_view option;  // as --fit names it
    std::string_view name;    // as the summary names it
    uint64_t bytes;           // what a blank of that kind holds
};

const std::vector<MediumKind>& mediumKinds();
std::optional<MediumKind> mediumKindNamed(std::string_view option);

// "Fits a CD (700 MB)" (the smallest kind it fits), or "Larger than a BD (25 GB)".
std::string fitLine(uint64_t bytes);

// What the files take, by their sizes (one that cannot be read counts 0).
uint64_t bytesOfFiles(const std::vector<std::filesystem::path>& files);

// The files a medium copies: the runtime's, the items' targets, the
// additions and (given) the packages' licences.
std::vector<std::filesystem::path> copiedSources(const RuntimePlan& plan, const DiscPlan& disc,
                                                 const LicenceSources& licences = {});

// Why bytes do not fit the kind ("N MB, more than a CD holds (700 MB)");
// nothing when they do.
std::optional<std::string> notFitting(uint64_t bytes, const MediumKind& kind);

}  // namespace qv::medium

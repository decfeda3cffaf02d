/*
 * Lists the medium kinds in increasing size and answers, for a byte count, the smallest kind that
 * holds it, or why a chosen kind is too small. The byte count comes from summing the sizes of the
 * files copiedSources gathers.
 */
#include "medium/Capacity.h"

#include "medium/MediumTexts.h"

namespace qv::medium {

// Built once, on the first call, and kept in increasing order, which fitLine relies on to name the
// smallest fit.
const std::vector<MediumKind>& mediumKinds() {
    // In 2048-byte sectors: a 700 MB CD-R has 360,000, a DVD±R 2,295,104, a
    // dual-layer DVD+R 4,173,824 and a single-layer BD-R 12,219,392.
    static const std::vector<MediumKind> kinds{
        {"cd", "CD (700 MB)", 360000ull * 2048},
        {"dvd", "DVD (4.7 GB)", 2295104ull * 2048},
        {"dvd-dl", "dual-layer DVD (8.5 GB)", 4173824ull * 2048},
        {"bd", "BD (25 GB)", 12219392ull * 2048},
    };
    return kinds;
}

std::optional<MediumKind> mediumKindNamed(std::string_view option) {
    for (const MediumKind& kind : mediumKinds())
        if (kind.option == option) return kind;
    return std::nullopt;
}

uint64_t bytesOfFiles(const std::vector<std::filesystem::path>& files) {
    uint64_t total = 0;
    for (const std::filesystem::path& file : files) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(file, ec);
        // A file whose size cannot be read adds nothing, so the total can fall short of what is
        // copied.
        if (!ec) total += size;
    }
    return total;
}

std::vector<std::filesystem::path> copiedSources(const RuntimePlan& plan, const DiscPlan& disc,
                                                 const LicenceSources& licences) {
    std::vector<std::filesystem::path> files;
    for (const PackageLicence& package : licences.packages)
        if (!package.copyright.empty()) files.push_back(package.copyright);
    for (const RuntimeFile& file : plan.files) files.push_back(file.source);
    for (const std::vector<DiscFile>* group : {&disc.targets, &disc.added})
        for (const DiscFile& file : *group) files.push_back(file.source);
    return files;
}

// Example: 800,000,000 bytes is more than a CD's 737,280,000 but at most a DVD's 4,700,372,992, so
// the result is "Fits a DVD (4.7 GB)".
std::string fitLine(uint64_t bytes) {
    for (const MediumKind& kind : mediumKinds())
        if (bytes <= kind.bytes) return "Fits a " + std::string(kind.name);
    return "Larger than a " + std::string(mediumKinds().back().name);
}

std::optional<std::string> notFitting(uint64_t bytes, const MediumKind& kind) {
    // A size exactly equal to the kind's capacity fits.
    if (bytes <= kind.bytes) return std::nullopt;
    return megabytes(bytes) + ", more than a " + std::string(kind.name) + " holds";
}

}  // namespace qv::medium

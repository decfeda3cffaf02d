#pragma once
// Writes a folder tree as an ISO 9660 disc image with Rock Ridge (modes,
// long names, case) and Joliet, through libisofs. Every date in the image
// is one date, SOURCE_DATE_EPOCH when it is set, else the second the image
// is made: the image is the same bytes for the same files and date. Files
// may be stored compressed with zisofs (Rock Ridge's ZF entry), which the
// Linux kernel decompresses as it reads them.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "medium/Capacity.h"
#include "medium/IsoTree.h"
#include "medium/ProgressLine.h"
#include "platform/StopToken.h"

namespace qv::medium {

struct IsoResult {
    enum class Status { Ok, Failed, Stopped };
    Status status = Status::Failed;
    std::string reason;  // with Failed
};

// tree: the folder that becomes the image's root; label: its volume label;
// out: where the image goes. stop is asked between pieces. fit: a kind of
// medium the image must fit, or it fails before its first byte. progress:
// where the writing shows how far it is, if anywhere. compressed: the files
// stored compressed (none given: none).
IsoResult writeIsoImage(const std::filesystem::path& tree, const std::string& label, std::FILE* out,
                        const StopToken& stop, const std::optional<MediumKind>& fit = std::nullopt,
                        ProgressLine* progress = nullptr, const CompressedFiles& compressed = {});

}  // namespace qv::medium

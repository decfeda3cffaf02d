#include "medium/CompressionChoice.h"

#include "medium/MediumTexts.h"
#include "platform/RuntimeFolder.h"

namespace qv::medium {

CompressedFiles compressedFiles(Compression compression, const std::string& menuName) {
    switch (compression) {
        case Compression::None: return {};
        case Compression::All: return [](const std::filesystem::path&) { return true; };
        case Compression::Runtime: break;
    }
    return [menuName](const std::filesystem::path& relative) {
        auto part = relative.begin();
        if (part == relative.end()) return false;
        if (*part == menuName) return std::next(part) == relative.end();
        if (*part != kRuntimeFolderName) return false;
        if (++part == relative.end()) return false;
        return *part != kLicenceFolderName && *part != kBaseNoteName;
    };
}

}  // namespace qv::medium

/*
 * Turns a Compression setting into a test on a file's path, relative to the medium's root, that
 * says whether the file is compressed.
 */
#include "medium/CompressionChoice.h"

#include "medium/MediumTexts.h"
#include "medium/RuntimePlan.h"
#include "platform/RuntimeFolder.h"

namespace qv::medium {

CompressedFiles compressedFiles(Compression compression, const std::string& menuName) {
    switch (compression) {
        case Compression::None: return {};
        case Compression::All: return [](const std::filesystem::path&) { return true; };
        case Compression::Runtime: break;
    }
    // Example: the menu alone at the root yields true, and a path under a folder with the menu's
    // name yields false. The runtime folder itself yields false. A file under the runtime folder
    // yields true unless it lies in the licence folder, is the base note, or has the font
    // licence's name.
    return [menuName](const std::filesystem::path& relative) {
        auto part = relative.begin();
        if (part == relative.end()) return false;
        if (*part == menuName) return std::next(part) == relative.end();
        if (*part != kRuntimeFolderName) return false;
        if (++part == relative.end()) return false;
        // Notes and licences stay plain, the font's own licence too.
        return *part != kLicenceFolderName && *part != kBaseNoteName && relative.filename() != kFontLicenceName;
    };
}

}  // namespace qv::medium

#pragma once
// Writes the menu's medium onto a copy of a distribution's bootable image,
// through libisoburn: the base is copied as it is (every block in place,
// its boot images, catalog and system area among them), and the medium's
// folder tree is added to it as a new session whose root holds the base's
// files and the medium's. Only the copy's first blocks (where the newest
// session is found) are written anew. The base is only read.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "medium/Capacity.h"
#include "medium/IsoImageWriter.h"
#include "medium/ProgressLine.h"
#include "platform/StopToken.h"

namespace qv::medium {

struct OntoRequest {
    std::filesystem::path base;
    std::filesystem::path tree;             // the folder whose entries go to the root
    std::string label;                      // empty: the base's label stays
    std::vector<std::string> replaced;      // names at the base's root that give way
    std::vector<std::string> bootRecords;   // the base's, as readBaseImage reported them
    std::optional<MediumKind> fit;
    CompressedFiles compressed;
};

// out: a file open for reading and writing, empty, that becomes the image.
// stop is asked between pieces; progress counts the whole image.
IsoResult writeOntoImage(const OntoRequest& request, int out, const StopToken& stop, ProgressLine* progress);

}  // namespace qv::medium

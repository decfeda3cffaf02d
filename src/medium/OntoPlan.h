#pragma once
// What --onto needs to know before anything is written: that the base is
// an ISO 9660 image we can build on, that the output is not the base
// itself, and which names at the base's root the medium would write too
// (refused, or with --replace given way).
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "medium/BaseImage.h"
#include "medium/MediumCommandLine.h"

namespace qv::medium {

struct OntoPlan {
    std::string refused;  // the sentence; empty: go on
    BaseImage base;
    std::vector<std::string> replaced;  // the base's root names that give way
};

// outputs: the medium's paths, relative to its root.
OntoPlan planOnto(const MediumCommandLine& line, const std::set<std::filesystem::path>& outputs);

}  // namespace qv::medium

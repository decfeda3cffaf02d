#pragma once
// A look at a distribution's bootable image before the menu goes onto it,
// read (never changed) through libisofs: its label, the names at its root,
// and its boot records as the library reports them (El Torito's boot
// images, the system area's MBR, GPT and APM), so that the image written
// from it can be checked to keep them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::medium {

struct BaseImage {
    std::string problem;  // why it is no image we can build on; empty: read
    std::string label;
    std::vector<std::string> rootNames;
    // The report lines that describe where the boot records are and what
    // they hold: the same lines after the menu went on, or a boot record
    // was lost. (The catalog's own place and the image's size change.)
    std::vector<std::string> bootRecords;
};

BaseImage readBaseImage(const std::filesystem::path& path);

// The first of before's boot records that after lacks, as a sentence's
// object ("the boot record <line>"); empty when all are kept.
std::string lostBootRecord(const std::vector<std::string>& before, const std::vector<std::string>& after);

}  // namespace qv::medium

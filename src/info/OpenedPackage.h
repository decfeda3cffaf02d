#pragma once
// A package opened for qvzinfo: located, its layout read and its names read
// ahead, or a message that says what is wrong and where.
#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "package/PackageUnpacker.h"
#include "platform/FileHandle.h"
#include "platform/FileIdentity.h"

namespace qv::info {

// Exit statuses.
inline constexpr int kSound = 0;
inline constexpr int kDamaged = 1;
inline constexpr int kUsage = 2;  // also: the package cannot be read, or an extraction was refused

struct OpenedPackage {
    FileHandle file;
    FileIdentity identity;
    package::PackageLocation location;
    package::PackageReader reader;
    package::UnpackPlan plan;  // every entry with a plain name chosen

    // The entries' names, read ahead, in TOC order.
    const std::vector<std::string>& names() const { return plan.names; }
};

// Reports on err and gives nothing when the package cannot be read (status
// kUsage) or is damaged (kDamaged).
std::unique_ptr<OpenedPackage> openPackage(const std::string& path, std::ostream& err, int& status);

// What is wrong with a file that is not a sound package, in words.
std::string locateFaultText(const package::LocateResult& found);

}  // namespace qv::info

#pragma once
// The files a package will hold, in packing order; entry 0 is the script.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::creator {

struct FileEntry {
    std::string sourcePath;  // as the script names it, upper case
    std::string storedName;  // file-name part, the name inside the package
    std::filesystem::path file;  // the file the scan found for it
    uint64_t size = 0;           // its size when the scan saw it
};

using FileList = std::vector<FileEntry>;

}  // namespace qv::creator

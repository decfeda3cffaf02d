#pragma once
// The files a package will hold, in packing order; entry 0 is the script.
#include <string>
#include <vector>

namespace qv::creator {

struct FileEntry {
    std::string sourcePath;  // as the script names it, upper case
    std::string storedName;  // file-name part, the name inside the package
};

using FileList = std::vector<FileEntry>;

}  // namespace qv::creator

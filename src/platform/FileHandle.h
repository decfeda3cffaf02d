#pragma once
// An open C file that closes itself, and opening existing regular files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace qv {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading; size receives its length. Folders,
// devices and pipes are refused without being opened (a pipe would block).
FileHandle openRegularFile(const std::filesystem::path& path, uint64_t& size);
FileHandle openRegularFile(const std::filesystem::path& path);

}  // namespace qv

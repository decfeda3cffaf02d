#pragma once
// Files for the fuzz targets: the input as an open file in memory, and a
// folder of the process's own, removed when it ends.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"
#include "platform/FileHandle.h"
#include "platform/UniqueFd.h"

namespace fuzz {

// The bytes as a file opened for reading at its start; empty when the
// system gives no such file.
inline qv::FileHandle memoryFile(const uint8_t* data, size_t size) {
    qv::UniqueFd fd(memfd_create("input", MFD_CLOEXEC));
    if (!fd || (size > 0 && write(fd.get(), data, size) != static_cast<ssize_t>(size))) return nullptr;
    if (lseek(fd.get(), 0, SEEK_SET) != 0) return nullptr;
    qv::FileHandle file(fdopen(fd.get(), "rb"));
    if (file) fd.release();  // the stream owns it now
    return file;
}

// A new folder for this process (its name starting with prefix), removed
// with everything in it when the process ends.
inline const std::filesystem::path& workFolder(const char* prefix) {
    static std::filesystem::path made;
    static const bool ready = [prefix] {
        std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        made = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return true;
    }();
    (void)ready;
    return made;
}

}  // namespace fuzz

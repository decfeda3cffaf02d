#pragma once
// A fresh folder for one test, removed afterwards; the test may chdir into it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qv::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();  // no test can run without its folder
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::string& name, const std::string& content) const {
        return write(name, std::vector<uint8_t>(content.begin(), content.end()));
    }
    std::filesystem::path write(const std::string& name, const std::vector<uint8_t>& content) const {
        return writeTo(path_ / name, content);
    }
    // Any path, its folders made as needed.
    static std::filesystem::path writeTo(const std::filesystem::path& file, const std::vector<uint8_t>& content) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

// Read in blocks: a byte at a time takes seconds for a large file in the
// sanitizer build.
inline std::vector<uint8_t> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> out;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        out.insert(out.end(), block, block + in.gcount());
    return out;
}

// Runs the test body inside a folder and returns to the old one afterwards.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCurrentDir() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

// Bytes that zlib cannot shrink.
inline std::vector<uint8_t> noiseBytes(size_t size, uint32_t seed = 1) {
    std::vector<uint8_t> out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

}  // namespace qv::test

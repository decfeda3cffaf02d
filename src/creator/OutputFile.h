#pragma once
// The creator's output, written to a temporary file in the output's folder
// and renamed over the output only once the package is complete, so a failed
// or aborted run never leaves a broken file under the final name nor
// destroys an earlier package of that name.
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace qv::creator {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    bool create(std::string_view packageFile);
    std::FILE* stream() const { return stream_; }
    // Closes the file, gives it the usual permissions (execute too for a
    // program) and moves it to the final name.
    bool commit(bool executable);
    // Closes and removes the temporary file.
    void discard();

private:
    std::FILE* stream_ = nullptr;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

}  // namespace qv::creator

#pragma once
// The creator's output, written to a temporary file in the output's folder
// and renamed over the output only once the package is complete, so a failed
// or aborted run never leaves a broken file under the final name nor
// destroys an earlier package of that name. A stop signal removes the
// temporary file too.
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace qv::creator {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    // executable: the output is a program (a self-running menu).
    bool create(std::string_view packageFile, bool executable);
    std::FILE* stream() const { return stream_; }
    // The file the package will replace or become; an output that is a
    // symbolic link is written through to the file it points to.
    const std::filesystem::path& target() const { return target_; }
    // Closes the file, gives it its permissions (those of the file it
    // replaces, else the usual ones; execute too for a program) and moves
    // it to the final name.
    bool commit();
    // Closes and removes the temporary file.
    void discard();

private:
    std::FILE* stream_ = nullptr;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool executable_ = false;
    std::optional<mode_t> keptMode_;  // permission bits of the file replaced
};

}  // namespace qv::creator

#pragma once
// The creator's output, written to a file without a name in the output's
// folder (where the file system allows; else to a short hidden temporary
// file there) and put under the output's name only once the package is
// complete. A failed, aborted or killed run never leaves a broken file under
// the final name nor destroys an earlier package of that name; without a
// name, not even SIGKILL leaves anything behind. A stop signal removes a
// named temporary file too.
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Failure.h"
#include "platform/FileHandle.h"

namespace qv::creator {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    // executable: the output is a program (a self-running menu). An output
    // that exists and is not a regular file (a pipe, a device, a folder) is
    // refused and left alone.
    bool create(std::string_view packageFile, bool executable);
    std::FILE* stream() const { return stream_.get(); }
    // The file the package will replace or become; an output that is a
    // symbolic link is written through to the file it points to.
    const std::filesystem::path& target() const { return target_; }
    // Closes the file, gives it its permissions (those of the file it
    // replaces, else the usual ones; execute too for a program) and moves
    // it to the final name.
    bool commit();
    // Closes and removes the temporary file.
    void discard();
    // Why create or commit failed.
    const Failure& failure() const { return failure_; }
    // Whether the file being written has no name yet.
    bool unnamed() const { return stream_ && temporary_.empty(); }

private:
    bool openUnnamed(const std::filesystem::path& folder, mode_t mode);
    bool openNamed(const std::filesystem::path& folder, mode_t mode);
    bool giveName();
    bool failWith(Failure failure);

    FileHandle stream_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty while the file has no name
    bool executable_ = false;
    std::optional<mode_t> keptMode_;  // permission bits of the file replaced
    Failure failure_;
};

}  // namespace qv::creator

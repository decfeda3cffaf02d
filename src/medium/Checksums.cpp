#include "medium/Checksums.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "creator/OutputFile.h"
#include "platform/CommandRunner.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

// Files a call: the command line stays far below the system's limit.
constexpr size_t kFilesPerCall = 500;
// What sha256sum writes for one file: a "\" when the name needs escapes,
// 64 digits, two blanks, the path with each "\" or newline as two bytes.
size_t outputFor(const std::string& file) { return 1 + 64 + 2 + 2 * file.size() + 1; }

// sha256sum's lines for the files, run in folder (paths as given).
Failure sums(const fs::path& folder, const std::vector<std::string>& files, std::string& lines, const StopToken& stop) {
    for (size_t start = 0; start < files.size(); start += kFilesPerCall) {
        const size_t end = std::min(files.size(), start + kFilesPerCall);
        std::vector<std::string> command{"env", "-C", folder.string(), "sha256sum", "--"};
        command.insert(command.end(), files.begin() + static_cast<std::ptrdiff_t>(start),
                       files.begin() + static_cast<std::ptrdiff_t>(end));
        size_t bound = 0;
        for (size_t i = start; i < end; ++i) bound += outputFor(files[i]);
        const CommandResult ran = runCommand(command, true, bound, stop);
        if (!ran.succeeded()) return Failure::saying("sha256sum could not sum the files");
        lines += ran.output;
    }
    return {};
}

}  // namespace

Failure folderSums(const fs::path& root, std::string& lines, const StopToken& stop) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
            const std::string relative = it->path().lexically_relative(root).string();
            if (relative != kSumsName) files.push_back(relative);
        }
    if (ec) return Failure::ofError(ec.value());
    std::sort(files.begin(), files.end());
    return sums(root, files, lines, stop);
}

Failure writeImageSum(const fs::path& image, const StopToken& stop) {
    std::string line;
    const fs::path folder = image.parent_path().empty() ? fs::path(".") : image.parent_path();
    if (Failure failure = sums(folder, {image.filename().string()}, line, stop)) return failure;
    // Written whole, as every output of ours, or not at all.
    creator::OutputFile output;
    if (!output.create(image.string() + ".sha256", false)) return output.failure();
    if (std::fwrite(line.data(), 1, line.size(), output.stream()) != line.size()) return Failure::ofErrno();
    if (!output.commit()) return output.failure();
    return {};
}

}  // namespace qv::medium

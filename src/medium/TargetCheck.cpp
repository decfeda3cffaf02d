/*
 * Checks a target before anything is written. targetProblem looks at the target's kind and, for a
 * folder, walks it against the medium's outputs. replacedInput looks for a file the medium would
 * write that is one of the inputs it reads. Both take outputs relative to the medium's root, so a
 * path under the target is made relative before it is compared.
 */
#include "medium/TargetCheck.h"

#include <algorithm>

#include "platform/Failure.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

// Whether a path in the target is one of the medium's files or a folder on
// the way to one.
bool belongsToMedium(const fs::path& relative, const std::set<fs::path>& outputs) {
    // For example, with outputs {"bin/menu"}, "bin/menu" and "bin" belong, while "bin/other" and
    // "etc" do not.
    if (outputs.count(relative)) return true;
    for (const fs::path& output : outputs)
        for (fs::path folder = output.parent_path(); !folder.empty(); folder = folder.parent_path())
            if (folder == relative) return true;
    return false;
}

}  // namespace

std::optional<std::string> targetProblem(const MediumCommandLine& line, const std::set<fs::path>& outputs) {
    const fs::path target(line.target);
    std::error_code ec;
    // status follows links, so a link to a folder counts as a folder here. A status that cannot be
    // had reads as no file.
    const fs::file_status status = fs::status(target, ec);
    if (line.image) {
        if (fs::exists(status) && !fs::is_regular_file(status)) return line.target + ": exists and is not a regular file";
        const fs::path parent = target.parent_path();
        // An empty parent, from a bare name, stands for the current folder and is accepted.
        if (!parent.empty() && !fs::is_directory(parent, ec)) return parent.string() + ": no such folder";
        return std::nullopt;
    }
    if (!fs::exists(status)) {
        // A link that leads nowhere is not a folder to make.
        if (fs::is_symlink(fs::symlink_status(target, ec)))
            return line.target + ": is a link to nothing (" + fs::read_symlink(target, ec).string() + "); name a folder";
        return std::nullopt;
    }
    if (!fs::is_directory(status)) return line.target + ": exists and is not a folder";
    for (fs::recursive_directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(target);
        if (!belongsToMedium(relative, outputs)) {
            if (line.force) {
                // With --force a foreign entry is passed by, and a real folder among them is not
                // entered, so its contents are never judged.
                if (it->is_directory(ec) && !it->is_symlink(ec)) it.disable_recursion_pending();
                continue;
            }
            return line.target + " holds other files (" + relative.string() + "); --force writes the medium among them";
        }
        // A folder on the way must be a real folder: the medium never goes
        // through a link to somewhere else.
        const bool folderWanted = !outputs.count(relative);
        // symlink_status, not status, so a link standing where the medium needs a folder is caught
        // even when it leads to one.
        const fs::file_status own = it->symlink_status(ec);
        if (folderWanted && !fs::is_directory(own))
            return it->path().string() + ": is in the way of the medium's folder " + relative.string();
        if (!folderWanted && fs::is_directory(own)) return it->path().string() + ": is a folder where the medium has a file";
    }
    // The walk stops at its first error, and that error becomes the problem rather than a partial
    // check passing.
    if (ec) return Failure::ofError(ec.value()).describe(line.target + ": cannot be read");
    return std::nullopt;
}

std::optional<std::string> replacedInput(const MediumCommandLine& line, const std::set<fs::path>& outputs,
                                         const std::vector<FileIdentity>& inputs) {
    auto isInput = [&](const fs::path& path) {
        // A path without an identity, such as a file not there yet, is no input.
        const auto id = identityOf(path);
        return id && std::find(inputs.begin(), inputs.end(), *id) != inputs.end();
    };
    const std::string replaced = ": it is one of the medium's own files; it would be replaced";
    if (line.image) return isInput(line.target) ? std::optional(line.target + replaced) : std::nullopt;
    for (const fs::path& output : outputs)
        if (isInput(fs::path(line.target) / output)) return (fs::path(line.target) / output).string() + replaced;
    return std::nullopt;
}

}  // namespace qv::medium

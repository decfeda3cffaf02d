/*
 * Builds a medium inside a staging folder and, when it is complete, moves its files to their
 * place. create makes the locked temporary folder with a "medium" root beside the marker.
 * writeText and copyFile then place each file under that root, making missing folders through
 * makeFolders with exact modes. moveInto finally renames the chosen outputs into the target and
 * undoes earlier renames when one fails. Copies share the object's progress line and stop token,
 * so both must be set before copying starts.
 */
#include "medium/StagingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "medium/FileCopy.h"
#include "medium/MediumTexts.h"
#include "package/FolderWriter.h"
#include "platform/FileHandle.h"
#include "platform/NewFile.h"
#include "platform/UniqueFd.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {

// Copies go in pieces of 1 MiB, so a stop is looked at and progress advances at least once per
// MiB.
constexpr size_t kCopyPiece = 1 << 20;
constexpr char kNamePrefix[] = ".qvzm";
// A staging folder is locked the moment it is made: one that no run holds
// is a killed run's, whatever its age.
constexpr std::chrono::seconds kAbandonedAfter{0};

// The medium's root inside the staging folder, beside our marker.
constexpr char kRootName[] = "medium";

FolderKind stagingFolders() { return prefixedFolders(kNamePrefix, kAbandonedAfter); }

// A new file (never an existing one) with exactly these permission bits.
UniqueFd createFile(const fs::path& path, unsigned mode) {
    // The file is made with 0600 and only then given its mode, because fchmod is not narrowed by
    // the umask the way the create mode is.
    UniqueFd fd = createExclusive(path, 0600, O_WRONLY);
    if (fd && fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) fd.closeAfter(false);
    return fd;
}

}  // namespace

// Absolute, so that the helpers it is handed to need no current folder.
// Locked while it lives: a later run reclaims it only when its run was killed.
Failure StagingFolder::create(const fs::path& parent) {
    // Cleared first, so that after a failed create path() is empty rather than an earlier root.
    root_.clear();
    if (Failure failure = folder_.create(parent, stagingFolders())) return failure;
    if (Failure failure = makeFolders(folder_.path(), kRootName)) return failure;
    root_ = folder_.path() / kRootName;
    return {};
}

Failure makeFolders(const fs::path& base, const fs::path& relative) {
    fs::path at = base;
    for (const fs::path& part : relative) {
        // Empty and "." parts make nothing. A relative of "", such as a bare file name's parent,
        // leaves base as it is, and "a/./b" makes a and a/b.
        if (part.empty() || part == ".") continue;
        at /= part;
        // chmod follows mkdir because mkdir's mode is narrowed by the umask.
        if (mkdir(at.c_str(), kFolderMode) == 0) {
            if (chmod(at.c_str(), kFolderMode) != 0) return Failure::ofErrno();
            continue;
        }
        if (errno != EEXIST) return Failure::ofErrno();
        struct stat info {};
        // lstat, not stat: a link already standing in the place ends with ENOTDIR even when it
        // leads to a folder, so folders are never made through a link.
        if (lstat(at.c_str(), &info) != 0) return Failure::ofErrno();
        if (!S_ISDIR(info.st_mode)) return Failure::ofError(ENOTDIR);
    }
    return {};
}

std::string StagingFolder::moveInto(const fs::path& dir, const std::set<fs::path>& outputs) {
    std::vector<fs::path> moved;
    // Renames back, in reverse order, the outputs already moved, and names those that stay in dir.
    // For example, with a and b moved and c failing, b goes back first and then a.
    const auto undo = [&](const std::string& what, const Failure& failure) {
        std::string left;
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            if (std::rename((dir / *it).c_str(), (path() / *it).c_str()) != 0)
                left += (left.empty() ? "" : ", ") + it->string();
        return failure.describe(what) +
               (left.empty() ? "; nothing was moved into the folder" : "; left in the folder: " + left);
    };
    // The set's sorted order fixes the order of the moves, and so the order undo reverses.
    for (const fs::path& output : outputs) {
        if (const Failure failure = makeFolders(dir, output.parent_path()))
            return undo((dir / output).parent_path().string() + ": cannot be made", failure);
        if (std::rename((path() / output).c_str(), (dir / output).c_str()) != 0)
            return undo((dir / output).string() + ": cannot be written", Failure::ofErrno());
        moved.push_back(output);
    }
    return {};
}

bool isStagingFolder(const fs::path& folder) { return TempFolder::isOurs(folder, stagingFolders()); }

void StagingFolder::reclaimAbandoned(fs::path parent) {
    // An empty parent means the current folder. A parent that is no folder, or cannot be checked,
    // leaves nothing to reclaim.
    if (parent.empty()) parent = ".";
    std::error_code ec;
    if (!fs::is_directory(parent, ec)) return;
    TempFolder::reclaimAbandoned(parent, stagingFolders());
}

Failure StagingFolder::makeParents(const fs::path& relative) { return makeFolders(path(), relative.parent_path()); }

Failure StagingFolder::writeText(const fs::path& relative, std::string_view text, unsigned mode) {
    if (Failure failure = makeParents(relative)) return failure;
    UniqueFd fd = createFile(path() / relative, mode);
    if (!fd) return Failure::ofErrno();
    if (!fd.closeAfter(package::writeAll(fd.get(), reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        return Failure::ofErrno();
    return {};
}

Failure StagingFolder::copyFile(const fs::path& source, const fs::path& relative, unsigned mode) {
    if (Failure failure = makeParents(relative)) return failure;
    uint64_t size = 0;
    // Reset so that a non-zero errno after the open tells a system failure apart from a file that
    // is not a regular one.
    errno = 0;
    const FileHandle from = openRegularFile(source, size);
    if (!from) return errno ? Failure::ofErrno() : Failure::saying("not a regular file");
    UniqueFd fd = createFile(path() / relative, mode);
    if (!fd) return Failure::ofErrno();
    // The size seen at the open is handed to the copy, and each piece also advances the progress
    // line when one is set.
    const CopyResult copied = copyBytes(fileno(from.get()), fd.get(), size, kCopyPiece, stop_, [this](uint64_t n) {
        if (progress_) progress_->advance(n);
    });
    // Every end but Done closes the new file through closeAfter(false) and reports its own reason.
    // Only Done goes on to a close whose failure still counts.
    switch (copied.end) {
        case CopyResult::End::Done: break;
        case CopyResult::End::Stopped: fd.closeAfter(false); return Failure::saying("the copy was stopped");
        case CopyResult::End::Shorter: fd.closeAfter(false); return Failure::saying("it became shorter while it was copied");
        case CopyResult::End::Failed: fd.closeAfter(false); return copied.failure;
    }
    if (!fd.closeAfter(true)) return Failure::ofErrno();
    return {};
}

uint64_t treeSize(const fs::path& folder) {
    uint64_t total = 0;
    std::error_code ec;
    // A single regular file, not a link to one, is measured alone; it counts as 0 when its size
    // cannot be read.
    if (fs::is_regular_file(fs::symlink_status(folder, ec))) {
        const uintmax_t size = fs::file_size(folder, ec);
        return ec ? 0 : size;
    }
    // The walk stops at its first error with what it has summed so far. Links to folders below the
    // top are not followed, because the iterator's default options leave them.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) total += it->file_size(sizeError);
    }
    return total;
}

}  // namespace qv::medium

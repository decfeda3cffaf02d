/*
 * Every creation adds O_CREAT, O_EXCL and O_NOFOLLOW, so an existing name or a link fails instead
 * of being opened. Unnamed files use O_TMPFILE. streamOf wraps a descriptor in a "w+b" stream.
 */
#include "platform/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace qv {
namespace {

constexpr int kNewFileFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

UniqueFd createExclusive(const std::filesystem::path& path, mode_t mode, int access) {
    return UniqueFd(open(path.c_str(), access | kNewFileFlags, mode));
}

UniqueFd createExclusiveAt(int folderFd, const std::string& name, mode_t mode, int access) {
    return UniqueFd(openat(folderFd, name.c_str(), access | kNewFileFlags, mode));
}

FileHandle openUnnamedFile(const std::filesystem::path& folder, mode_t mode, Naming naming) {
#ifdef O_TMPFILE
    // For Naming::Later, the descriptor folder is checked before any file is made.
    if (naming == Naming::Later && access(kOwnDescriptors, X_OK) != 0) return nullptr;
    return streamOf(UniqueFd(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode)));
#else
    (void)folder;
    (void)mode;
    (void)naming;
    return nullptr;
#endif
}

FileHandle streamOf(UniqueFd fd) {
    if (!fd) return nullptr;
    FileHandle stream(fdopen(fd.get(), "w+b"));
    // When fdopen fails, fd still owns the descriptor and closes it on return.
    if (stream) fd.release();  // the stream owns it now
    return stream;
}

}  // namespace qv

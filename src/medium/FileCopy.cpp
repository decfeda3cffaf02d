/*
 * Copies a given count of bytes between two open descriptors in pieces. It tries copy_file_range
 * first and, once that refuses for these file systems, uses read and writeAll for every remaining
 * piece. The stop is checked before each piece, and copied hears each piece's byte count.
 */
#include "medium/FileCopy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "package/FolderWriter.h"

namespace qv::medium {

CopyResult copyBytes(int from, int to, uint64_t bytes, size_t piece, const StopToken& stop,
                     const std::function<void(uint64_t)>& copied) {
    bool kernelCopy = true;
    std::vector<uint8_t> buffer;
    for (uint64_t left = bytes; left > 0;) {
        if (stop.requested()) return {CopyResult::End::Stopped, {}};
        // At most piece bytes a call.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, piece));
        ssize_t n = -1;
        if (kernelCopy) {
            n = copy_file_range(from, nullptr, to, nullptr, want, 0);
            // Not between these file systems: read and write, from this piece on.
            kernelCopy = !(n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP));
        }
        if (!kernelCopy) {
            buffer.resize(want);
            n = read(from, buffer.data(), want);
            if (n > 0 && !package::writeAll(to, buffer.data(), static_cast<size_t>(n)))
                return {CopyResult::End::Failed, Failure::ofErrno()};
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {CopyResult::End::Failed, Failure::ofErrno()};
        // The source ended before the count was reached: the copy ends Shorter, with no failure.
        if (n == 0) return {CopyResult::End::Shorter, {}};
        left -= static_cast<uint64_t>(n);
        if (copied) copied(static_cast<uint64_t>(n));
    }
    return {};
}

}  // namespace qv::medium

/*
 * Opens a package step by step for the info commands and turns each failure into one line on err
 * and an exit status. openPackage opens the file, records its identity, locates the body, opens
 * the reader there and plans the unpack, stopping at the first step that fails. Read failures give
 * kUsage, and contents that do not hold together give kDamaged.
 */
#include "info/OpenedPackage.h"

#include <cerrno>
#include <cstring>

#include "platform/AsciiText.h"
#include "platform/Failure.h"

namespace qv::info {

std::string locateFaultText(const package::LocateResult& found) {
    using package::LocateFault;
    // Worded once here because two messages quote the file's length.
    const std::string length = std::to_string(found.fileLength);
    switch (found.fault) {
        case LocateFault::None: break;
        case LocateFault::TooShort: return "not a package: " + length + " bytes, fewer than its signature";
        case LocateFault::NoEndSignature:
            return "not a package: it does not end with the package signature (no trailer; cut short, or another file)";
        case LocateFault::NoStartSignature:
            return "damaged: it ends like a companion package but does not begin with the package signature";
        case LocateFault::OffsetBeyondEnd:
            return "damaged: its trailer gives offset " + std::to_string(found.recordedOffset) +
                   ", beyond the end of the file (" + length + " bytes)";
        case LocateFault::NoSignatureAtOffset:
            return "damaged: its trailer gives offset " + std::to_string(found.recordedOffset) +
                   ", where no package begins";
    }
    // Reached for LocateFault::None, which the switch leaves without a text of its own.
    return "not a package";
}

std::unique_ptr<OpenedPackage> openPackage(const std::string& path, std::ostream& err, int& status) {
    const std::string shown = escapeControls(path);
    auto result = std::make_unique<OpenedPackage>();
    OpenedPackage& opened = *result;
    // Cleared first so that a failed open which sets no errno is reported as not a regular file,
    // not with a stale error.
    errno = 0;
    opened.file = openRegularFile(path);
    if (!opened.file) {
        err << "qvzinfo: " << shown << ": cannot be read: " << (errno ? Failure::ofErrno() : Failure::saying("not a regular file")).reason()
            << "\n";
        status = kUsage;
        return nullptr;
    }
    // An identity that cannot be read leaves the default one, and opening goes on.
    if (auto id = identityOf(opened.file.get())) opened.identity = *id;
    const package::LocateResult found = package::locatePackage(opened.file.get());
    if (found.status != package::LocateStatus::Found) {
        const bool unreadable = found.status == package::LocateStatus::ReadFailed;
        err << "qvzinfo: " << shown << ": " << (unreadable ? "read error" : locateFaultText(found)) << "\n";
        status = unreadable ? kUsage : kDamaged;
        return nullptr;
    }
    opened.location = found.location;
    if (const package::ReadStatus read = opened.reader.open(opened.file.get(), opened.location);
        read != package::ReadStatus::Ok) {
        if (read == package::ReadStatus::ReadFailed) {
            err << "qvzinfo: " << shown << ": read error\n";
            status = kUsage;
            return nullptr;
        }
        // Sizes that do not add up are the other way open fails here. For example, 1000 described
        // bytes against 900 present reads as cut short, and 900 against 1000 reads as bytes added.
        const uint64_t described = opened.reader.describedBytes(), present = opened.reader.presentBytes();
        err << "qvzinfo: " << shown << ": damaged: its sizes do not add up: its table of contents describes "
            << described << " bytes of the package body, which holds " << present
            << (described > present ? " (cut short)" : " (bytes added, or a size is wrong)") << "\n";
        status = kDamaged;
        return nullptr;
    }
    if (package::planUnpack(opened.reader, opened.plan) != package::ReadStatus::Ok) {
        err << "qvzinfo: " << shown << ": read error\n";
        status = kUsage;
        return nullptr;
    }
    // The result is handed back only when every step passed, so callers may use reader and plan at
    // once.
    return result;
}

}  // namespace qv::info

#include "info/ExtractCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "info/OpenedPackage.h"
#include "package/FolderWriter.h"
#include "package/PackageUnpacker.h"
#include "platform/AsciiText.h"
#include "platform/Failure.h"
#include "platform/StopSignals.h"

namespace qv::info {
namespace {

using package::FolderWriter;

// Why a name in DIR cannot take the entry; empty when it can.
std::string conflict(const FolderWriter& folder, const std::string& name, bool force, const FileIdentity& package) {
    FileIdentity identity;
    switch (folder.inspect(name, &identity)) {
        case FolderWriter::Existing::None: return {};
        case FolderWriter::Existing::Other:
            return "is a symbolic link, a folder or a special file: it is never replaced";
        case FolderWriter::Existing::RegularFile:
            if (identity == package) return "is the package being extracted: it is never replaced";
            return force ? std::string() : "exists (--force replaces it)";
    }
    return {};
}

}  // namespace

int extractCommand(const std::vector<std::string>& operands, bool force, std::ostream& out, std::ostream& err) {
    const std::string& path = operands[0];
    const std::string dir = operands.size() > 1 ? operands[1] : ".";
    const std::vector<std::string> wanted(operands.begin() + std::min<size_t>(2, operands.size()), operands.end());
    FolderWriter folder;
    if (!folder.open(dir)) {
        err << "qvzinfo: " << escapeControls(dir) << ": cannot be opened as a folder: " << Failure::ofErrno().reason() << "\n";
        return kUsage;
    }
    int status = kSound;
    auto opened = openPackage(path, err, status);
    if (!opened) return status;
    package::UnpackPlan& plan = opened->plan;
    const std::vector<std::string>& names = plan.names;
    if (!plan.refused.empty()) {
        const size_t unsafe = plan.refused.front();
        err << "qvzinfo: " << describe(unsafe, names[unsafe]) << ": not a plain file name, nothing extracted\n";
        return kDamaged;
    }

    // 1. The entries to write: the last of each name, the named ones only.
    const auto isWanted = [&](const std::string& name) {
        if (wanted.empty()) return true;
        for (const std::string& w : wanted)
            if (equalsIgnoringCase(w, name)) return true;
        return false;
    };
    package::chooseEntries(plan, isWanted);
    bool refused = false;
    for (const std::string& w : wanted) {
        bool found = false;
        for (size_t i = 0; i < names.size() && !found; ++i) found = plan.written[i] && equalsIgnoringCase(w, names[i]);
        if (!found) {
            err << "qvzinfo: " << escapeControls(w) << ": no such entry\n";
            refused = true;
        }
    }
    // 2. Every name free, or a regular file that may be replaced.
    for (size_t i = 0; i < names.size(); ++i)
        if (!plan.written[i]) {
            continue;
        } else if (const std::string why = conflict(folder, names[i], force, opened->identity); !why.empty()) {
            err << "qvzinfo: " << escapeControls(dir + "/" + names[i]) << ": " << why << "\n";
            refused = true;
        }
    if (refused) {
        err << "qvzinfo: nothing extracted\n";
        return kUsage;
    }

    // 3. Each entry into a temporary file (removed again unless committed).
    package::PackageUnpacker unpacker(plan, &folder, fileno(opened->file.get()));
    package::PackageUnpacker::Options options;
    options.into = package::PackageUnpacker::Into::Temporaries;
    options.stop = StopToken::onStopSignals();
    const package::PackageUnpacker::Outcome outcome = unpacker.unpack(options);
    const size_t at = outcome.failedIndex;
    switch (outcome.status) {
        case package::UnpackStatus::Ok: break;
        case package::UnpackStatus::Stopped: return stopStatus();
        case package::UnpackStatus::ReadFailed:
            err << "qvzinfo: read error at " << describe(at, names[at]) << "; nothing extracted\n";
            return kUsage;
        case package::UnpackStatus::Damaged:
            err << "qvzinfo: damaged: " << describe(at, names[at])
                << ": its content does not inflate to its size; nothing extracted\n";
            return kDamaged;
        case package::UnpackStatus::WriteFailed:
        case package::UnpackStatus::OutOfMemory:
            err << "qvzinfo: " << escapeControls(dir + "/" + names[at]) << ": cannot be written: "
                << (outcome.status == package::UnpackStatus::OutOfMemory ? Failure::ofError(ENOMEM) : outcome.failure).reason()
                << "; nothing extracted\n";
            return kUsage;
    }

    // 4. All of them to their names, at once as far as a stop goes.
    StopSignalsHeld held;
    if (options.stop.requested()) return stopStatus();
    const Failure failure = unpacker.commit();
    for (const std::string& name : unpacker.moved()) out << escapeControls(name) << "\n";
    if (failure) {
        err << "qvzinfo: " << escapeControls(dir + "/" + unpacker.failedName()) << ": cannot be written: "
            << failure.reason() << "; " << unpacker.moved().size()
            << " entries extracted (listed above), the rest not\n";
        return kUsage;
    }
    return kSound;
}

}  // namespace qv::info

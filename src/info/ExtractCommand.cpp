/*
 * Extracts a package's entries into a folder in two phases. unpack writes every chosen entry to
 * temporary files in DIR, and commit then moves them to their names. A refusal, damage or failure
 * in unpack ends the run before anything is moved, and is mapped to kDamaged or kUsage. A stop
 * before commit ends with stopStatus(). During commit, the names already moved are listed, and a
 * failure names the file that could not be written.
 */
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

}  // namespace

int extractCommand(const std::vector<std::string>& operands, bool force, std::ostream& out, std::ostream& err) {
    const std::string& path = operands[0];
    // DIR defaults to the current folder when only the package is given.
    const std::string dir = operands.size() > 1 ? operands[1] : ".";
    // min keeps the begin offset inside the vector: with one or two operands, wanted is empty.
    const std::vector<std::string> wanted(operands.begin() + std::min<size_t>(2, operands.size()), operands.end());
    FolderWriter folder;
    // DIR is opened before the package, so a bad DIR is reported even for a bad package.
    if (!folder.open(dir)) {
        err << "qvzinfo: " << escapeControls(dir) << ": cannot be opened as a folder: " << Failure::ofErrno().reason() << "\n";
        return kUsage;
    }
    int status = kSound;
    auto opened = openPackage(path, err, status);
    // openPackage has already reported the problem; its status is returned as it stands.
    if (!opened) return status;
    const package::UnpackPlan& plan = opened->plan;

    // Into temporary files (removed again unless committed): the last entry
    // of each name, the named ones only, every name free or a regular file
    // that may be replaced; else nothing is written.
    package::PackageUnpacker unpacker(plan, &folder, fileno(opened->file.get()));
    package::PackageUnpacker::Options options;
    options.into = package::PackageUnpacker::Into::Temporaries;
    options.stop = StopToken::onStopSignals();
    options.refusedNames = package::PackageUnpacker::Options::RefusedNames::RefuseAll;
    options.wanted = wanted;
    options.existing = force ? package::PackageUnpacker::Options::Existing::ReplaceFiles
                             : package::PackageUnpacker::Options::Existing::Refuse;
    // The package's identity is passed so the package file itself is not replaced, --force or not.
    options.keep = opened->identity;
    const package::PackageUnpacker::Outcome outcome = unpacker.unpack(options);
    if (outcome.status == package::UnpackStatus::Stopped) return stopStatus();
    if (outcome.status != package::UnpackStatus::Ok) {
        // Refusals a line each, then the verdict; a failure in one line.
        const std::vector<std::string> lines = package::describeOutcome(outcome, plan, dir, "--force replaces it");
        if (outcome.status == package::UnpackStatus::Refused) {
            for (const std::string& line : lines) err << "qvzinfo: " << line << "\n";
            err << "qvzinfo: nothing extracted\n";
        } else {
            err << "qvzinfo: " << lines.front() << "; nothing extracted\n";
        }
        switch (outcome.status) {
            case package::UnpackStatus::Damaged: return kDamaged;
            case package::UnpackStatus::Refused:
                // The exit status follows the first refusal only: an entry name that is not plain
                // means a damaged package, and any other refusal (an existing file) is a usage
                // error.
                return outcome.refusals.front().why == package::PackageUnpacker::Refusal::Why::NotPlain ? kDamaged : kUsage;
            default: return kUsage;
        }
    }

    // 4. All of them to their names, at once as far as a stop goes.
    StopSignalsHeld held;
    // Checked after the signals are held, so a stop that came before this point still writes
    // nothing.
    if (options.stop.requested()) return stopStatus();
    const Failure failure = unpacker.commit();
    // Listed even when commit fails, so the error line's count matches the names above it.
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

/*
 * Runs the script checker on a plain script or a package and turns its findings into report lines
 * and an exit status. checkCommand opens the input and uses locatePackage to pick the path. For a
 * package, checkPackage unpacks the entries into a fresh scratch folder under the system temp path
 * and checks the first entry there. A plain script is checked from the current folder. Both paths
 * end in report, which maps findings to kSound or kDamaged; unreadable input or a scratch failure
 * gives kUsage, and a stop signal gives stopStatus().
 */
#include "info/CheckCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "info/OpenedPackage.h"
#include "package/PackageUnpacker.h"
#include "package/FolderWriter.h"
#include "platform/AsciiText.h"
#include "platform/Failure.h"
#include "platform/ScriptPlace.h"
#include "platform/StopSignals.h"
#include "platform/TempFolder.h"
#include "platform/TempPath.h"

namespace qv::info {
namespace {

namespace fs = std::filesystem;

// Strict: a warning fails the check as an error does (as compilers'
// -Werror), and is printed as one.
int report(const std::string& file, std::vector<check::Finding> findings, const CheckLines& out, bool strict) {
    // Findings arrive by value, so marking them as errors leaves the caller's copy alone. Example:
    // strict with two warnings prints both as errors and returns kDamaged.
    bool errors = false;
    for (check::Finding& finding : findings) {
        finding.error = finding.error || strict;
        out({finding.error ? CheckLine::Kind::Error : CheckLine::Kind::Warning, check::formatFinding(file, finding)});
        errors = errors || finding.error;
    }
    return errors ? kDamaged : kSound;
}

int checkPackage(const std::string& input, OpenedPackage& opened, const check::CheckProbes& probes,
                 const CheckLines& out, std::ostream& err, bool strict) {
    // With no entries there is nothing to check, so this is reported as damage, not as unreadable
    // input.
    if (opened.names().empty()) {
        out({CheckLine::Kind::Error, escapeControls(input) + ":1: error: the package holds no script: the menu does not start"});
        return kDamaged;
    }
    // A scratch folder a killed check left is taken back first.
    const FolderKind kind = prefixedFolders("qvzcheck");
    // Runs before create, so an abandoned folder of this kind is removed before a new one is made.
    TempFolder::reclaimAbandoned(systemTempPath(), kind);
    TempFolder scratch;
    package::FolderWriter folder;
    Failure failure = scratch.create(systemTempPath(), kind);
    // Only tried when the scratch folder was made; its failure reason comes from errno.
    if (!failure && !folder.open(scratch.path())) failure = Failure::ofErrno();
    if (failure) {
        err << "qvzinfo: cannot make a folder to check in: " << failure.reason() << "\n";
        return kUsage;
    }
    // Unsafe names are the checker's finding, not files of ours; of a
    // repeated name the last entry is the one written, as by the menu.
    for (const size_t i : opened.plan.refused)
        out({CheckLine::Kind::Error, escapeControls(input) + ":1: error: " + package::describeEntry(i, opened.names()[i]) +
                                         " has a name the menu refuses to unpack"});
    package::PackageUnpacker unpacker(opened.plan, &folder, fileno(opened.file.get()));
    package::PackageUnpacker::Options options;
    options.stop = StopToken::onStopSignals();
    // Free space is measured on the scratch folder the entries are written to.
    options.freeSpace = [&] { return package::freeSpaceOf(scratch.path()); };
    const package::PackageUnpacker::Outcome outcome = unpacker.unpack(options);
    if (outcome.status == package::UnpackStatus::Stopped) return stopStatus();
    if (outcome.status != package::UnpackStatus::Ok) {
        for (const std::string& line : package::describeOutcome(outcome, opened.plan, scratch.path().string()))
            err << "qvzinfo: cannot unpack the package to check it: " << line << "\n";
        return kUsage;
    }
    std::vector<check::Finding> findings;
    std::error_code ec;
    // The folder holding the package, passed to the checker; an error from absolute is not acted
    // on.
    const fs::path beside = fs::absolute(fs::path(input), ec).parent_path();
    check::ScriptChecker checker({scratch.path(), true, beside}, probes);
    checker.setStop(StopToken::onStopSignals());
    // The package's first entry is its script, checked where it was unpacked.
    const check::CheckStatus status = checker.check(scratch.path() / opened.names().front(), findings);
    if (status == check::CheckStatus::Stopped) return stopStatus();
    if (status != check::CheckStatus::Checked) {
        err << "qvzinfo: cannot read the package's script\n";
        return kUsage;
    }
    return report(input, std::move(findings), out, strict);
}

}  // namespace

int checkCommand(const std::string& input, const check::CheckProbes& probes, std::ostream& out, std::ostream& err,
                 bool strict) {
    // Prints only each line's text; its kind is dropped.
    return checkCommand(input, probes, [&out](const CheckLine& line) { out << line.text << "\n"; }, err, strict);
}

int checkCommand(const std::string& input, const check::CheckProbes& probes, const CheckLines& out, std::ostream& err,
                 bool strict) {
    uint64_t size = 0;
    FileHandle file = openRegularFile(input, size);
    if (!file) {
        err << "qvzinfo: cannot read " << escapeControls(input) << "\n";
        return kUsage;
    }
    const package::LocateResult found = package::locatePackage(file.get());
    // Closed once located; openPackage opens the input again by its path.
    file.reset();
    if (found.status == package::LocateStatus::Found) {
        int status = kSound;
        std::unique_ptr<OpenedPackage> opened = openPackage(input, err, status);
        // openPackage's own status is not used: any failure to open gives kUsage.
        if (!opened) return kUsage;  // a damaged package is an input that cannot be read
        return checkPackage(input, *opened, probes, out, err, strict);
    }
    std::error_code ec;
    std::vector<check::Finding> findings;
    // The current folder, with no package folder, is where a plain script's files are looked for.
    check::ScriptChecker checker({fs::current_path(ec), false, {}}, probes);
    checker.setStop(StopToken::onStopSignals());
    const check::CheckStatus status = checker.check(input, findings);
    if (status == check::CheckStatus::Stopped) return stopStatus();
    if (status != check::CheckStatus::Checked) {
        err << "qvzinfo: cannot read " << escapeControls(input) << "\n";
        return kUsage;
    }
    // Taken before findings is moved into report.
    const bool any = !findings.empty();
    const int reported = report(input, std::move(findings), out, strict);
    // Named from elsewhere, the script's files were looked for here: say so once.
    if (any && otherScriptFolder(input))
        out({CheckLine::Kind::Note, escapeControls(input) + ":1: note: " + escapeControls(lookedForLine(input))});
    return reported;
}

}  // namespace qv::info

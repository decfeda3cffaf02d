/*
 * Writes a medium for a menu script, into a folder or a disc image, and turns each step's failure
 * into an exit status. run plans everything first: the checker's verdict, the menu's name, the
 * runtime libraries and fonts, the programs and INF files the script starts, the size limit and
 * the full set of output paths. Anything refused at that stage is refused before a byte is
 * written. Only then is the menu packed by the creator into a staging folder, filled through
 * fillRuntime, fillLicences and fillDisc, completed with the autorun script, a note and checksums,
 * and finally written out as an image or moved into DIR.
 */
#include "medium/MediumRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "creator/CommandLine.h"
#include "creator/CreatorRun.h"
#include "creator/OutputFile.h"
#include "medium/Capacity.h"
#include "medium/Checksums.h"
#include "medium/CompressionChoice.h"
#include "medium/IsoImageWriter.h"
#include "medium/MediumLabel.h"
#include "medium/MediumTexts.h"
#include "medium/OntoImageWriter.h"
#include "medium/ProjectLicence.h"
#include "medium/StagingFolder.h"
#include "medium/TargetCheck.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/CommandRunner.h"
#include "platform/FileHandle.h"
#include "platform/ProcessStarter.h"
#include "platform/ProductVersion.h"
#include "platform/RuntimeFolder.h"
#include "platform/StopSignals.h"

namespace fs = std::filesystem;

namespace qv::medium {
namespace {


// The file name of the project's own licence text inside the runtime's licence folder; run lists
// it among the outputs and fillLicences writes it.
constexpr std::string_view kProjectLicenceName = "quvaro";

// The runtime's files whose licences travel with them: its libraries,
// plugins and fonts (the font's own licence file is one already).
std::vector<fs::path> licensedFiles(const RuntimePlan& plan) {
    // Font licence files are left out because they are licence texts already; every other runtime
    // file, fonts included, goes to the licence lookup by its source path.
    std::vector<fs::path> files;
    for (const RuntimeFile& file : plan.files)
        if (file.destination.filename() != kFontLicenceName) files.push_back(file.source);
    return files;
}

}  // namespace

// Every failure message passes here. The progress line is cleared first so it does not mix with
// the message, and the status is always kExitFailure.
MediumRun::Failed MediumRun::fail(const std::string& message) {
    if (setup_.progress) setup_.progress->clear();
    // Names come from files and scripts: their control bytes never reach the terminal.
    err_ << "qvzmedium: " << escapeControls(message, false) << "\n";
    return Failed{kExitFailure};
}

// A step that failed while a stop signal was pending was ended by it.
MediumRun::Failed MediumRun::failWithReason(const std::string& message, const Failure& failure) {
    // A stop wins: its status is returned and no message is printed.
    if (auto stop = stopped()) return *stop;
    return fail(failure.describe(message));
}

std::optional<MediumRun::Failed> MediumRun::stopped() const {
    // The status comes from stopStatus(), so a stopped run exits with it rather than with
    // kExitFailure.
    if (setup_.stop.requested()) return Failed{stopStatus()};
    return std::nullopt;
}

int MediumRun::run(const MediumCommandLine& line) {
    // A script that cannot be found, or a path that is not a regular file, ends the run before
    // anything else.
    const auto scriptPath = resolveExisting(line.script);
    std::error_code ec;
    if (!scriptPath || !fs::is_regular_file(*scriptPath, ec)) return fail(line.script + ": no such script").status;
    // A script the checker finds an error in makes a medium that breaks in
    // front of its users: nothing is written, as a compiler stops.
    // A stop during the check (a picture whose reading it ended) is a stop, not a finding.
    if (const int status = line.check && setup_.checkScript ? setup_.checkScript(line.script) : 0; status != 0) {
        // A checker status of 128 or more is passed on as it stands, with no message of its own,
        // and any other nonzero status ends the run with the message below. With --no-check, or
        // with no checkScript in the setup, status is 0 and the check is skipped.
        if (auto stop = stopped()) return stop->status;
        return status >= 128 ? status
                             : fail(line.script + (line.strict ? ": the checker found errors or warnings (--strict); nothing was written"
                                                               : ": the checker found errors; nothing was written"))
                                   .status;
    }
    // The menu name is made before the runtime plan, so a script name that cannot give one is
    // refused before the libraries are listed.
    const std::optional<std::string> menuName = menuNameFor(line.script);
    if (!menuName) return fail(line.script + ": a menu name cannot be made from this script's name").status;

    creator::CreatorRun creator(log_, setup_.programFolder, setup_.stop);
    const fs::path menuProgram = creator.findMenuProgram();
    // planRuntime lists the menu program's libraries through setup_.listLibraries, and fonts from
    // --font are added to the same plan. A library that cannot be listed or found stops the run
    // here, before any target is touched.
    RuntimePlan plan = planRuntime(menuProgram, setup_.sources, setup_.listLibraries);
    if (auto stop = stopped()) return stop->status;
    if (const std::string problem = addCarriedFonts(plan, line.fonts); !problem.empty()) return fail(problem).status;
    if (plan.unlisted) return fail(plan.unlisted->string() + ": its libraries cannot be listed (ldd)").status;
    if (!plan.unresolved.empty()) return fail("a library the menu needs is not installed: " + plan.unresolved.front()).status;

    // The programs and INF files the items start, and what --add names.
    std::vector<CommandTarget> targets;
    // A script that cannot be opened as a regular file gives no targets here, and the plan then
    // holds only what --add names.
    if (const FileHandle script = openRegularFile(*scriptPath)) targets = commandTargets(script.get());
    // A program the user's system is to have: the freedesktop tools, those
    // --expect declares, or one this machine has too.
    const auto expected = [&](std::string_view program) {
        return everyDesktopHas(program) ||
               std::find(line.expected.begin(), line.expected.end(), program) != line.expected.end() ||
               (setup_.onPath && setup_.onPath(program));
    };
    // planDisc gets the four names the medium writes at its root together with the items' targets
    // and the additions; a refusal comes back in disc.refused and ends the run.
    const DiscPlan disc = planDisc(targets, line.additions,
                                   {*menuName, std::string(kAutorunName), std::string(kRuntimeFolderName), std::string(kSumsName)},
                                   expected, line.target);
    if (disc.refused) return fail(*disc.refused).status;
    // An image too large for the medium asked for is refused before a byte
    // is copied, by what it stores plain (compressed files are measured
    // as the image is made, before its first byte).
    if (const auto kind = mediumKindNamed(line.fit); kind && line.compression != Compression::All) {
        // With no compression, the runtime's sources, the disc's files and the menu program are
        // summed. With --compress, the menu and runtime are stored compressed and left to the
        // image writer, so only the disc's files count. Onto a base image, the base file's whole
        // size is added: 600 MB of files onto a 200 MB base is measured as 800 MB against a cd's
        // 700 MB.
        const uint64_t plain = line.compression == Compression::None
                                   ? bytesOfFiles(copiedSources(plan, disc)) + bytesOfFiles({menuProgram})
                                   : bytesOfFiles(copiedSources(RuntimePlan{}, disc));
        const uint64_t base = line.onto.empty() ? 0 : bytesOfFiles({fs::path(line.onto)});
        if (auto why = notFitting(plain + base, *kind)) return fail(line.target + ": would not fit: its files take " + *why).status;
    }

    const fs::path licences = fs::path(kRuntimeFolderName) / kLicenceFolderName;
    // Every path the medium writes, relative to its root. targetProblem, planOnto, replacedInput
    // and moveIntoFolder all work from this one set, so a file written below has to be listed here
    // first.
    std::set<fs::path> outputs{fs::path(*menuName), fs::path(kAutorunName), fs::path(kSumsName),
                               fs::path(kRuntimeFolderName) / kBaseNoteName, licences / kLicenceNoteName,
                               licences / kProjectLicenceName};
    for (const RuntimeFile& file : plan.files) outputs.insert(file.destination);
    const LicenceSources licenceSources = setup_.licences ? setup_.licences(licensedFiles(plan)) : LicenceSources{};
    for (const PackageLicence& package : licenceSources.packages)
        if (!package.copyright.empty()) outputs.insert(licences / package.package);
    for (const std::vector<DiscFile>* files : {&disc.targets, &disc.added})
        for (const DiscFile& file : *files) outputs.insert(file.destination);
    // The staging folders of earlier runs that were killed (no run holds
    // them) go first: they are never carried onto the medium nor counted as
    // DIR's other files.
    StagingFolder::reclaimAbandoned(line.image ? fs::path(line.target).parent_path() : fs::path(line.target));
    if (auto problem = targetProblem(line, outputs)) return fail(*problem).status;
    if (!line.onto.empty()) {
        // onto_ is kept on the run: writeImage reads the base's boot records and the names to
        // replace from it, and the label falls back to the base's.
        onto_ = planOnto(line, outputs);
        if (!onto_.refused.empty()) return fail(onto_.refused + "; nothing was written").status;
    }

    // The staging folder: inside DIR (made when missing), or beside the image.
    const fs::path target(line.target);
    bool madeTarget = false;
    // Only a DIR that does not exist yet is made, and only such a folder is removed again by the
    // guard below.
    if (!line.image && !fs::exists(target, ec)) {
        if (!fs::create_directory(target, ec)) return failWithReason(line.target + ": cannot be made", Failure::ofError(ec.value())).status;
        madeTarget = true;
        // The medium's folders are open to every user, whatever the umask.
        fs::permissions(target, static_cast<fs::perms>(kFolderMode), ec);
        if (ec) return failWithReason(line.target + ": cannot be made", Failure::ofError(ec.value())).status;
    }
    // Removes the folder this run made on every return, until madeTarget is cleared once the
    // medium is complete; the fields are references so that clearing it takes effect.
    struct TargetRemoval {
        const fs::path& target;
        bool& made;
        ~TargetRemoval() {
            std::error_code ignored;
            if (made) fs::remove_all(target, ignored);
        }
    } removeTarget{target, madeTarget};
    // staging is declared after removeTarget, so its destructor runs first when run returns.
    StagingFolder staging;
    const fs::path stagingParent = line.image ? target.parent_path() : target;
    // A target without a folder part, such as "disc.iso", has an empty parent_path, so the staging
    // folder goes into the current folder ".".
    if (const Failure failure = staging.create(stagingParent.empty() ? fs::path(".") : stagingParent))
        return failWithReason("cannot write in " + (stagingParent.empty() ? std::string(".") : stagingParent.string()), failure)
            .status;

    // The menu is packed as "qvzpack SCRIPT /S" would pack it, straight into the staging folder
    // under the name menuNameFor gave.
    creator::CommandLine pack;
    pack.outcome = creator::CommandLine::Outcome::Run;
    pack.scriptFile = line.script;
    pack.packageFile = (staging.path() / *menuName).string();
    pack.selfRunning = true;
    const creator::RunResult packed = creator.run(pack);
    if (auto stop = stopped()) return stop->status;
    if (packed.outcome != creator::RunResult::Outcome::Created) return fail("the menu could not be packed (see its log)").status;
    // kProgramMode makes the packed menu runnable on the medium.
    if (chmod((staging.path() / *menuName).c_str(), kProgramMode) != 0)
        return failWithReason(*menuName + ": cannot be made a program", Failure::ofErrno()).status;

    // Identities of the files the run reads: the creator's inputs, the menu program and the
    // runtime's sources. They are handed to replacedInput together with the outputs before
    // anything is filled in, and a file whose identity cannot be read is left out of the list.
    std::vector<FileIdentity> inputs;
    for (const fs::path& input : packed.inputs)
        if (auto id = identityOf(input)) inputs.push_back(*id);
    if (auto id = identityOf(menuProgram)) inputs.push_back(*id);
    for (const RuntimeFile& file : plan.files)
        if (auto id = identityOf(file.source)) inputs.push_back(*id);
    if (auto problem = replacedInput(line, outputs, inputs)) return fail(*problem).status;

    VersionFloor floor;
    // The floor is read from the original files before any stripped copy exists, and both the
    // autorun script and the base note need it.
    if (auto failed = computeFloor(menuProgram, plan, floor)) return failed->status;
    // The progress total is made from the runtime, the disc's files and the licences, which are
    // the bytes the copying steps below go through.
    if (setup_.progress) setup_.progress->begin("Copying", bytesOfFiles(copiedSources(plan, disc, licenceSources)));
    staging.setProgress(setup_.progress);
    staging.setStop(setup_.stop);
    if (auto failed = fillRuntime(staging, plan)) return failed->status;
    // missing starts with the runtime plan's missing files. fillLicences adds packages without a
    // licence, and the disc's missing files are added after the sums.
    std::vector<std::string> missing = plan.missing;
    if (auto failed = fillLicences(staging, licenceSources, missing)) return failed->status;
    if (const Failure failure = staging.writeText(kAutorunName, autorunScript(*menuName, floor), kProgramMode))
        return failWithReason(std::string(kAutorunName) + ": cannot be written in the staging folder", failure).status;
    const fs::path baseNotePath = fs::path(kRuntimeFolderName) / kBaseNoteName;
    if (const Failure failure = staging.writeText(baseNotePath, baseNote(floor, plan.baseLibraries), kDataMode))
        return failWithReason(baseNotePath.string() + ": cannot be written in the staging folder", failure).status;
    if (auto failed = fillDisc(staging, disc)) return failed->status;
    std::string sums;
    // The sums are taken over the staging folder after every other file is in it, so they cover
    // the whole medium except the sums file itself.
    Failure failure = folderSums(staging.path(), sums, setup_.stop);
    if (!failure) failure = staging.writeText(kSumsName, sums, kDataMode);
    if (failure) {
        if (auto stop = stopped()) return stop->status;  // sha256sum was ended by the stop
        return failWithReason(std::string(kSumsName) + ": cannot be written", failure).status;
    }
    missing.insert(missing.end(), disc.missing.begin(), disc.missing.end());
    for (const std::string& name : missing) log_.log("Not found, left out of the medium: " + name);
    // --quiet keeps the log, not the reason for the status it exits with.
    if (line.quiet) {
        for (const std::string& name : missing)
            err_ << "qvzmedium: not found, left out of the medium: " << escapeControls(name, false) << "\n";
        if (packed.filesLeftOut)
            err_ << "qvzmedium: files the script names were left out of the menu (without --quiet the log names them)\n";
    }
    for (const std::string& text : discSummary(disc)) log_.log(text);
    log_.log("Menu: " + *menuName + " (" + megabytes(treeSize(staging.path() / *menuName)) + ")");
    const uint64_t size = treeSize(staging.path());
    if (auto stop = stopped()) return stop->status;

    if (line.image) {
        // The label is chosen in order: --label first, then one made from the script's name for a
        // new image, then the base image's own label for an image written onto a base.
        const std::string label = !line.label.empty() ? line.label
                                  : line.onto.empty()  ? labelFromScript(line.script)
                                                       : onto_.base.label;
        if (auto failed = writeImage(line, staging, label, *menuName)) return failed->status;
        // Indexed by the Compression value: None 0, Runtime 1, All 2.
        const char* stored[] = {"", ", the menu and its runtime compressed", ", every file compressed"};
        log_.log("Image written: " + line.target + " (label " + label + ", " + megabytes(size) + " of files" +
                 stored[static_cast<int>(line.compression)] + ")");
        const uintmax_t imageBytes = fs::file_size(line.target, ec);
        log_.log("Image size: " + megabytes(imageBytes) + " (" + std::to_string(imageBytes) + " bytes)");
        log_.log(fitLine(imageBytes));
    } else {
        if (auto failed = moveIntoFolder(target, staging, outputs)) return failed->status;
        log_.log("Medium written: " + line.target + " (" + megabytes(size) + ")");
    }
    // Cleared only once the medium is complete, so the guard removes the folder this run made on
    // any earlier return.
    madeTarget = false;
    // Exit 1 when the creator left files out of the menu or any file is missing from the medium,
    // otherwise 0.
    return packed.filesLeftOut || !missing.empty() ? kExitFilesMissing : kExitComplete;
}

std::optional<MediumRun::Failed> MediumRun::fillRuntime(StagingFolder& staging, const RuntimePlan& plan) {
    size_t libraries = 0, plugins = 0, fonts = 0;  // the font's licence counts as none
    for (const RuntimeFile& file : plan.files) {
        if (auto stop = stopped()) return stop;
        bool copied = false;
        // Libraries and plugins are first written through setup_.strip; fonts always take the
        // plain copy below.
        if (file.kind != RuntimeFile::Kind::Font) {
            if (const Failure failure = staging.makeParents(file.destination))
                return failWithReason(file.destination.parent_path().string() + ": cannot be made in the staging folder",
                                      failure);
            // A strip that fails, or a chmod to kDataMode that fails, counts as no copy: the
            // partial file is removed and the plain copy is tried.
            copied = setup_.strip && setup_.strip(file.source, staging.path() / file.destination) &&
                     chmod((staging.path() / file.destination).c_str(), kDataMode) == 0;
            if (auto stop = stopped()) return stop;
            std::error_code ec;
            if (!copied) fs::remove(staging.path() / file.destination, ec);
            else if (setup_.progress) setup_.progress->advance(fs::file_size(file.source, ec));
        }
        if (!copied) {
            // A failed copy is the failure to name (a full disk makes strip
            // fail too); strip is blamed only when the plain copy went well.
            if (const Failure failure = staging.copyFile(file.source, file.destination, kDataMode))
                return failWithReason(file.source.string() + ": cannot be copied", failure);
            // stripWarned_ lives on the run, so the note is logged once however many libraries
            // fall back.
            if (file.kind != RuntimeFile::Kind::Font && !stripWarned_) {
                log_.log("Libraries could not be stripped (binutils' strip): copied as they are");
                stripWarned_ = true;
            }
        }
        if (file.kind == RuntimeFile::Kind::Library) ++libraries;
        if (file.kind == RuntimeFile::Kind::Plugin) ++plugins;
        if (file.kind == RuntimeFile::Kind::Font && file.destination.filename() != kFontLicenceName) ++fonts;
    }
    log_.log("Runtime: " + std::to_string(libraries) + " libraries, " + std::to_string(plugins) + " plugins, " +
             std::to_string(fonts) + " fonts in " + std::string(kRuntimeFolderName) + " (" +
             megabytes(treeSize(staging.path() / kRuntimeFolderName)) + ")");
    return std::nullopt;
}

// Reads the symbol versions that the menu program and every non-font runtime file need, then
// reduces them to one floor. A damaged or unreadable file fails the run, and any other status adds
// its needs.
std::optional<MediumRun::Failed> MediumRun::computeFloor(const fs::path& menuProgram, const RuntimePlan& plan,
                                                          VersionFloor& floor) {
    std::vector<fs::path> files{menuProgram};
    for (const RuntimeFile& file : plan.files)
        if (file.kind != RuntimeFile::Kind::Font) files.push_back(file.source);
    std::vector<VersionNeed> needs;
    for (const fs::path& file : files) {
        if (auto stop = stopped()) return stop;
        const VersionNeeds read = setup_.versionNeeds(file);
        if (read.status == VersionNeeds::Status::Damaged || read.status == VersionNeeds::Status::Unreadable)
            return fail(file.string() + ": its symbol versions cannot be read");
        needs.insert(needs.end(), read.needs.begin(), read.needs.end());
    }
    floor = versionFloor(needs);
    return std::nullopt;
}

std::optional<MediumRun::Failed> MediumRun::fillLicences(StagingFolder& staging, const LicenceSources& sources,
                                                          std::vector<std::string>& missing) {
    const fs::path folder = fs::path(kRuntimeFolderName) / kLicenceFolderName;
    // The note and the project licence are written for every medium, whether or not
    // setup_.licences finds any package.
    const std::pair<fs::path, std::string> notes[] = {{folder / kLicenceNoteName, licenceNote()},
                                                       {folder / kProjectLicenceName, std::string(kProjectLicence)}};
    for (const auto& [name, text] : notes)
        if (const Failure failure = staging.writeText(name, text, kDataMode))
            return failWithReason(name.string() + ": cannot be written in the staging folder", failure);
    size_t copied = 0;
    for (const PackageLicence& package : sources.packages) {
        if (package.copyright.empty()) {
            missing.push_back("the licence of " + package.package + " (its copyright file)");
            continue;
        }
        if (const Failure failure = staging.copyFile(package.copyright, folder / package.package, kDataMode))
            return failWithReason(package.copyright.string() + ": cannot be copied", failure);
        ++copied;
    }
    for (const fs::path& file : sources.unowned) missing.push_back("the licence of " + file.string() + " (no package owns it)");
    // The line is logged only when a licence lookup was set up.
    if (setup_.licences)
        log_.log("Licences: " + counted(copied, "package", "packages") + " and the menu's own in " + folder.string());
    return std::nullopt;
}

std::optional<MediumRun::Failed> MediumRun::fillDisc(StagingFolder& staging, const DiscPlan& disc) {
    // Programs and INF files are copied first, then the additions, and each group is logged on its
    // own line with its count and size.
    for (const std::vector<DiscFile>* files : {&disc.targets, &disc.added}) {
        uint64_t bytes = 0;
        for (const DiscFile& file : *files) {
            if (auto stop = stopped()) return stop;
            if (const Failure failure = staging.copyFile(file.source, file.destination, file.mode))
                return failWithReason(file.source.string() + ": cannot be copied", failure);
            // Measured as copied, so a folder that --add carries counts with everything under it.
            bytes += treeSize(staging.path() / file.destination);
        }
        if (files->empty()) continue;
        log_.log((files == &disc.targets ? "Programs and INF files: " : "Added: ") +
                 counted(files->size(), "file", "files") + " (" + megabytes(bytes) + ")");
    }
    return std::nullopt;
}

std::optional<MediumRun::Failed> MediumRun::moveIntoFolder(const fs::path& dir, StagingFolder& staging,
                                                           const std::set<fs::path>& outputs) {
    // Stop signals are held for the whole move and for the staging folder's removal, until the
    // function returns.
    StopSignalsHeld held;
    if (const std::string problem = staging.moveInto(dir, outputs); !problem.empty()) return fail(problem);
    staging.remove();
    return std::nullopt;
}

std::optional<MediumRun::Failed> MediumRun::writeImage(const MediumCommandLine& line, StagingFolder& staging,
                                                       const std::string& label, const std::string& menuName) {
    creator::OutputFile output;
    // The output file says why in its own words (errno may hold anything).
    if (!output.create(line.target, false)) return fail(line.target + ": cannot be written: " + output.failure().reason());
    IsoResult written;
    if (line.onto.empty()) {
        // A new image is written straight from the staging folder, and the fit kind goes to the
        // writer, which measures compressed files as it writes.
        written = writeIsoImage(staging.path(), label, output.stream(), setup_.stop, mediumKindNamed(line.fit),
                                setup_.progress, compressedFiles(line.compression, menuName));
    } else {
        log_.log("Onto: " + line.onto + " (" + counted(onto_.base.bootRecords.size(), "line", "lines") +
                 " of boot records to keep" +
                 (onto_.replaced.empty() ? std::string() : ", " + counted(onto_.replaced.size(), "name", "names") + " replaced") +
                 ")");
        const OntoRequest request{line.onto, staging.path(), line.label, onto_.replaced, onto_.base.bootRecords,
                                  mediumKindNamed(line.fit), compressedFiles(line.compression, menuName)};
        // The stream is flushed before writeOntoImage writes through its descriptor, so bytes
        // still buffered cannot land after the image's; a failed flush becomes a write error.
        written = std::fflush(output.stream()) == 0
                      ? writeOntoImage(request, fileno(output.stream()), setup_.stop, setup_.progress)
                      : IsoResult{IsoResult::Status::Failed, "write error"};
    }
    if (auto stop = stopped()) return stop;
    if (written.status != IsoResult::Status::Ok) return fail(line.target + ": " + written.reason);
    // Only an image that the writer reported as Ok is committed.
    if (!output.commit()) return fail(line.target + ": cannot be written: " + output.failure().reason());
    staging.remove();
    // An image goes with its checksum, or not at all. Onto a distribution's
    // image, the distribution's own checksum file (which it signs) is the
    // image's: reading the whole image once more would double the cost.
    if (!line.onto.empty()) return std::nullopt;
    if (const Failure failure = writeImageSum(line.target, setup_.stop)) {
        std::error_code ignored;
        fs::remove(line.target, ignored);
        if (auto stop = stopped()) return stop;
        return failWithReason(line.target + ".sha256: cannot be written", failure);
    }
    return std::nullopt;
}

int runMediumProgram(const std::vector<std::string>& arguments, creator::CreatorSink& log, std::ostream& out,
                     std::ostream& err, const std::function<MediumSetup(const MediumCommandLine&)>& makeSetup) {
    // Help and version print to out and exit 0, and a usage problem prints its text and the usage
    // to err and exits with kExitFailure. Only a Run outcome builds a setup from the parsed line
    // and runs it.
    const MediumCommandLine line = parseMediumCommandLine(arguments);
    switch (line.outcome) {
        case MediumCommandLine::Outcome::Help: out << kMediumUsage; return kExitComplete;
        case MediumCommandLine::Outcome::Version: out << "qvzmedium " << kVersionString << "\n"; return kExitComplete;
        case MediumCommandLine::Outcome::Usage:
            err << "qvzmedium: " << line.problem << "\n" << kMediumUsage;
            return kExitFailure;
        case MediumCommandLine::Outcome::Run: break;
    }
    MediumRun run(log, err, makeSetup(line));
    return run.run(line);
}

}  // namespace qv::medium

/*
 * Finds where the menu's script comes from and then checks that it has the main section.
 * findScript tries an appended package, then a companion package, then a plain script. The first
 * source that exists decides the outcome, even when it fails. extract turns the extractor's status
 * into a StartupResult and hands over the temporary folder, so the result owns it.
 */
#include "menu/MenuStartup.h"

#include "menu/MenuFolders.h"
#include "menu/MenuScript.h"
#include "menu/MenuTexts.h"
#include "platform/CaseBlindPath.h"
#include "platform/FileHandle.h"

namespace qv::menu {
namespace {

// The status keeps its default of Failed, so only the message needs setting.
StartupResult failed(std::string_view message) {
    StartupResult result;
    result.message = message;
    return result;
}

}  // namespace

StartupResult MenuStartup::run() {
    StartupResult result = findScript();
    // A script without its main page is no menu.
    if (result.status == StartupResult::Status::Ready && !readSection(result.scriptPath, kMainSection).hasKeys()) {
        // A script found but lacking keys in the main section becomes a failure here, after
        // findScript reported Ready.
        result.status = StartupResult::Status::Failed;
        result.message = kText145LoadingMenu;
    }
    return result;
}

StartupResult MenuStartup::findScript() {
    // Reclaiming runs before any new folder is made in the same temporary path.
    reclaimAbandonedFolders(services_.tempPath);
    // A present but damaged appended package is returned as a failure; the companion package is
    // not tried.
    if (auto appended = appendedPackage()) return std::move(*appended);
    const std::string base = basePath(services_.programFile);
    if (auto companion = companionPackage(base)) return std::move(*companion);
    const auto script = resolveExisting(base + "def");
    // A missing path or a file that does not open as a regular file gives the "No package found"
    // box.
    const FileHandle file = script ? openRegularFile(*script) : nullptr;
    if (!file) return failed(kText141NoPackage);
    StartupResult result;
    result.status = StartupResult::Status::Ready;
    result.scriptPath = script->string();
    return result;
}

std::optional<StartupResult> MenuStartup::appendedPackage() {
    const FileHandle file = openRegularFile(services_.programFile);
    if (!file) return std::nullopt;
    const package::LocateResult found = package::locateAppended(file.get());
    if (found.status == package::LocateStatus::NotPresent) return std::nullopt;
    // Only NotPresent falls through to the next source; every other status except Found reports a
    // damaged package.
    if (found.status != package::LocateStatus::Found) return failed(kText144Damaged);
    return extract(file.get(), found.location);
}

std::optional<StartupResult> MenuStartup::companionPackage(const std::string& base) {
    const auto companion = resolveExisting(base + "qvz");
    const FileHandle file = companion ? openRegularFile(*companion) : nullptr;
    if (!file) return std::nullopt;
    const package::LocateResult found = package::locateCompanion(file.get());
    // A companion file that exists but holds no package counts as damaged, not as absent.
    if (found.status != package::LocateStatus::Found) return failed(kText144Damaged);
    return extract(file.get(), found.location);
}

StartupResult MenuStartup::extract(std::FILE* file, const package::PackageLocation& location) {
    // Without a clock, a fixed time stands in, so the folder name still gets a value.
    const LocalTime now = services_.clock ? services_.clock() : LocalTime{2000, 1, 1, 0};
    PackageExtractor extractor(services_.tempPath, tempFolderValue(now), services_.progress);
    extractor.setStop(services_.stop);
    if (services_.freeSpace) extractor.setFreeSpaceProbe(services_.freeSpace);
    const PackageExtractor::Status status = extractor.extract(file, location);
    StartupResult result;
    // Both are taken whatever the status, so a folder made before a failure still reaches the
    // caller.
    result.tempFolder = extractor.tempFolder();
    result.folder = extractor.takeFolder();
    switch (status) {
        case PackageExtractor::Status::Ok:
            result.status = StartupResult::Status::Ready;
            // A package without entries leaves the script path at the base path.
            result.scriptPath = extractor.scriptPath().empty() ? basePath(services_.programFile)
                                                               : extractor.scriptPath();
            break;
        case PackageExtractor::Status::TempPathTooShort: result.message = kText142TempPath; break;
        case PackageExtractor::Status::Failed: result.message = kText143Extracting; break;
        case PackageExtractor::Status::ReadFailed: result.message = kText144Damaged; break;
        // Stopped carries no message, and the other failures keep the default Failed status.
        case PackageExtractor::Status::Stopped: result.status = StartupResult::Status::Stopped; break;
    }
    return result;
}

}  // namespace qv::menu

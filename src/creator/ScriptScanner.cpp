/*
 * Builds the package's file list from a menu script. scan puts the script itself at index 0, then
 * a local visitor walks every section header and entry through readScript and hands each named
 * file to takeIn. takeIn derives the upper-case stored name, settles duplicates through
 * storedNames_, checks the name, opens the file through the case-blind resolver and appends the
 * entry. missingNames_ makes each refused, missing or taken path appear in the log once. Every
 * step first calls goOn, so window events are processed and a stop ends the scan as Aborted.
 */
#include "creator/ScriptScanner.h"

#include <memory>

#include "package/EntryName.h"
#include "package/PackageFormat.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/FileHandle.h"
#include "platform/FileIdentity.h"
#include "script/ScriptReader.h"

namespace qv::creator {

bool ScriptScanner::storableName(std::string_view storedName) {
    // Names too long for the TOC are reported when they are packed.
    return storedName.size() > package::kMaxNameLength || package::isPlainFileName(storedName);
}

bool ScriptScanner::takeIn(const std::string& path, ScanResult& result, std::string_view written) {
    if (!goOn()) {
        result.status = ScanResult::Status::Aborted;
        return false;
    }
    // The stored name is the name part in upper case; an empty name part adds no entry and logs
    // nothing.
    const std::string storedName = toUpperAscii(fileNamePart(path));
    if (storedName.empty()) return true;
    if (const auto taken = storedNames_.find(storedName); taken != storedNames_.end()) {
        // The same file named again goes in once; another file of that name
        // cannot go in at all, and the log says so.
        const FileEntry& holder = result.files[taken->second];
        // The same path again is already in the list. A second spelling that resolves to the
        // holder's file is taken as that file, and one that cannot be resolved or identified is
        // dropped without a log line. Only a different existing file is reported as taken.
        if (holder.sourcePath == path) return true;
        const auto resolved = resolver_.resolveExisting(written.empty() ? path : written);
        const auto id = resolved ? identityOf(*resolved) : std::nullopt;
        if (!id || id == identityOf(holder.file)) return true;
        // insert().second is true only the first time this path is seen, so repeats log nothing.
        if (missingNames_.insert(path).second) {
            sink_.log(std::string(kNameTakenPrefix) + path + " (" + storedName + " is " + holder.sourcePath + ")");
            result.anyNameTaken = true;
        }
        return true;
    }
    if (!storableName(storedName)) {
        if (missingNames_.insert(path).second) {
            sink_.log(std::string(kNameNotAllowedPrefix) + path);
            result.anyRefused = true;
        }
        return true;
    }

    // The file the menu opens: the name as written first, then case-blind.
    const auto resolved = resolver_.resolveExisting(written.empty() ? path : written);
    uint64_t size = 0;
    // A path that does not resolve or does not open counts as missing; size is filled in by
    // openRegularFile.
    const FileHandle file = resolved ? openRegularFile(*resolved, size) : nullptr;
    if (!file) {
        if (missingNames_.insert(path).second) {
            sink_.log(std::string(kFileNotFoundPrefix) + path);
            result.anyMissing = true;
        }
        return true;
    }
    // Not recorded in missingNames_, so each time the script names this path the too-large line is
    // logged again.
    if (size > package::kMaxThreeByteValue) {  // does not fit the TOC's size fields
        sink_.log(std::string(kFileTooLargePrefix) + path);
        result.anyTooLarge = true;
        return true;
    }
    // Checked only after a file has passed every test, so missing or refused names never use up
    // the entry limit; returning false ends the whole read.
    if (result.files.size() >= package::kMaxEntryCount) {
        result.status = ScanResult::Status::Failed;
        result.error = ErrorNumber::TooManyEntries;
        return false;
    }
    // The index is taken before push_back, so size() is the index the new entry gets.
    storedNames_.emplace(storedName, result.files.size());
    result.files.push_back({path, storedName, *resolved, size});
    return true;
}

ScanResult ScriptScanner::scan(std::FILE* script, FileEntry scriptEntry) {
    ScanResult result;
    scriptEntry.storedName = toUpperAscii(fileNamePart(scriptEntry.sourcePath));
    result.files.push_back(std::move(scriptEntry));
    // Registering the script's name at index 0 sends a script that names itself, or another file
    // of the same name, through the duplicate handling.
    storedNames_.emplace(result.files.front().storedName, 0);
    // Every section alike, lines the menu ignores too: the package holds
    // whatever the script names.
    class Names : public ScriptVisitor {
    public:
        Names(ScriptScanner& scanner, ScanResult& result) : scanner_(scanner), result_(result) {}
        bool header(const SectionHeader&) override { return letThrough(); }
        bool entry(const SectionHeader*, const ScriptEntry& entry) override {
            if (!letThrough()) return false;
            for (const std::string& name : entry.namedFiles())
                if (!scanner_.takeIn(toUpperAscii(name), result_, name)) return false;
            return true;
        }

    private:
        bool letThrough() {
            if (scanner_.goOn()) return true;
            result_.status = ScanResult::Status::Aborted;
            return false;
        }
        ScriptScanner& scanner_;
        ScanResult& result_;
    } names(*this, result);
    if (readScript(script, names) == ScriptRead::Failed) {
        result.status = ScanResult::Status::Failed;
        result.error = ErrorNumber::InputOutput;
    }
    return result;
}

}  // namespace qv::creator

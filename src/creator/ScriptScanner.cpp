#include "creator/ScriptScanner.h"

#include <memory>

#include "package/EntryName.h"
#include "package/PackageFormat.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"
#include "script/ScriptLine.h"

namespace qv::creator {

bool ScriptScanner::storableName(std::string_view storedName) {
    // Names too long for the TOC are reported when they are packed.
    return storedName.size() > package::kMaxNameLength || package::isPlainFileName(storedName);
}

std::vector<std::string> ScriptScanner::namesInLine(const std::string& line) { return fileNamesInLine(line); }

bool ScriptScanner::takeIn(const std::string& path, ScanResult& result) {
    if (!sink_.letEventsThrough()) {
        result.status = ScanResult::Status::Aborted;
        return false;
    }
    const std::string storedName = toUpperAscii(fileNamePart(path));
    if (storedName.empty()) return true;
    if (storedNames_.count(storedName) > 0) return true;
    if (!storableName(storedName)) {
        if (missingNames_.insert(path).second) {
            sink_.log(std::string(kNameNotAllowedPrefix) + path);
            result.anyRefused = true;
        }
        return true;
    }

    const auto resolved = resolver_.resolveExisting(path);
    uint64_t size = 0;
    const FileHandle file = resolved ? openRegularFile(*resolved, size) : nullptr;
    if (!file) {
        if (missingNames_.insert(path).second) {
            sink_.log(std::string(kFileNotFoundPrefix) + path);
            result.anyMissing = true;
        }
        return true;
    }
    if (size > package::kMaxThreeByteValue) {  // does not fit the TOC's size fields
        sink_.log(std::string(kFileTooLargePrefix) + path);
        result.anyTooLarge = true;
        return true;
    }
    if (result.files.size() >= package::kMaxEntryCount) {
        result.status = ScanResult::Status::Failed;
        result.error = ErrorNumber::TooManyEntries;
        return false;
    }
    result.files.push_back({path, storedName, *resolved, size});
    storedNames_.insert(storedName);
    return true;
}

ScanResult ScriptScanner::scan(std::FILE* script, FileEntry scriptEntry) {
    ScanResult result;
    scriptEntry.storedName = toUpperAscii(fileNamePart(scriptEntry.sourcePath));
    result.files.push_back(std::move(scriptEntry));
    storedNames_.insert(result.files.front().storedName);
    LineReader reader(script);
    std::string line;
    for (;;) {
        if (!sink_.letEventsThrough()) {
            result.status = ScanResult::Status::Aborted;
            return result;
        }
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::Status::End) return result;
        if (status == LineReader::Status::Error) {
            result.status = ScanResult::Status::Failed;
            result.error = ErrorNumber::InputOutput;
            return result;
        }
        const std::string prepared = toUpperAscii(prepareScriptLine(line));
        for (const std::string& name : namesInLine(prepared))
            if (!takeIn(name, result)) return result;
    }
}

}  // namespace qv::creator

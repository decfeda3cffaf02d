#include "creator/CreatorRun.h"

#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "creator/CompressPool.h"
#include "creator/CreatorTexts.h"
#include "creator/OutputFile.h"
#include "creator/ScriptScanner.h"
#include "package/PackageFormat.h"
#include "package/PackageWriter.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/FileHandle.h"
#include "platform/FileIdentity.h"
#include "platform/RoundHalfEven.h"

namespace fs = std::filesystem;

namespace qv::creator {
namespace {

constexpr uint64_t kCopyPiece = 1 << 20;

FileHandle openNamed(std::string_view scriptName, uint64_t& size) {
    const auto resolved = resolveExisting(scriptName);
    return resolved ? openRegularFile(*resolved, size) : nullptr;
}

enum class Copy { Ok, ReadFailed, WriteFailed };

// Copies exactly size bytes in pieces; the copy has reached the file when it
// is done.
Copy copyBytes(std::FILE* from, uint64_t size, std::FILE* to) {
    std::vector<char> piece(std::min<uint64_t>(size, kCopyPiece));
    for (uint64_t left = size; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
        if (std::fread(piece.data(), 1, n, from) != n) return Copy::ReadFailed;
        if (std::fwrite(piece.data(), 1, n, to) != n) return Copy::WriteFailed;
        left -= n;
    }
    return std::fflush(to) == 0 ? Copy::Ok : Copy::WriteFailed;
}

std::string errorLine(ErrorNumber number) {
    return "Error (" + std::to_string(static_cast<int>(number)) + ")";
}

}  // namespace

int64_t compressionPercent(size_t compressedSize, size_t originalSize) {
    if (originalSize == 0) return 0;
    return roundHalfEven(static_cast<double>(compressedSize) * 100.0 / static_cast<double>(originalSize));
}

int RunResult::exitStatus() const {
    if (outcome != Outcome::Created) return 2;
    return filesLeftOut ? 1 : 0;
}

fs::path CreatorRun::findMenuProgram() const {
    std::error_code ec;
    for (std::string_view name : {"QUVARO.EXE", "quvaro"})
        if (auto found = resolveExisting(name); found && fs::is_regular_file(*found, ec)) return *found;
    return programFolder_ / "quvaro";
}

RunResult CreatorRun::fail(RunResult result, std::string_view line) {
    sink_.log(line);
    result.outcome = RunResult::Outcome::Failed;
    return result;
}

RunResult CreatorRun::run(std::string_view rawCommandLine) {
    sink_.log(kBannerLine);
    sink_.log(kNoticeLine);
    sink_.log("");

    const CommandLine line = parseCommandLine(rawCommandLine);
    RunResult result;
    result.quietClose = line.quietClose;
    if (line.outcome == CommandLine::Outcome::Usage) {
        sink_.log(kUsageLine);
        sink_.log(kUsageSelfRunningLine);
        sink_.setLabel(kLabelDone);
        return result;
    }
    if (line.autorunSubstituted) sink_.log(line.packageFile + std::string(kAutorunSuffix));
    if (line.outcome == CommandLine::Outcome::NameRefused) {
        sink_.log(kUsageLine);
        sink_.log(line.packageFile + std::string(kMustNotSuffix));
        sink_.setLabel(kLabelDone);
        return result;
    }
    if (line.outcome == CommandLine::Outcome::UsageOnly) {
        sink_.log(kUsageLine);
        sink_.setLabel(kLabelDone);
        return result;
    }
    return pack(line, result);
}

RunResult CreatorRun::pack(const CommandLine& line, RunResult result) {
    const std::string creatingError = std::string(kErrorCreatingPrefix) + line.packageFile;
    const auto aborted = [&result]() {
        result.outcome = RunResult::Outcome::Aborted;
        return result;
    };
    const auto wouldReplace = [&](std::string_view input) {
        return fail(result, creatingError + std::string(kWouldReplaceInfix) + std::string(input));
    };

    uint64_t scriptSize = 0;
    FileHandle script = openNamed(line.scriptFile, scriptSize);
    if (!script) return fail(result, line.scriptFile + std::string(kNotFoundSuffix));
    // The script is entry 0 and cannot be left out like another file.
    if (!ScriptScanner::storableName(toUpperAscii(fileNamePart(line.scriptFile))))
        return fail(result, std::string(kNameNotAllowedPrefix) + line.scriptFile);

    OutputFile output;
    if (!output.create(line.packageFile, line.selfRunning)) return fail(result, creatingError);
    const std::optional<FileIdentity> outputId = identityOf(output.target());
    if (outputId && outputId == identityOf(script.get())) return wouldReplace(line.scriptFile);

    uint32_t headerLength = 0;
    if (line.selfRunning) {
        sink_.setLabel(kLabelCopying);
        uint64_t size = 0;
        FileHandle menuProgram = openRegularFile(findMenuProgram(), size);
        if (menuProgram && outputId && outputId == identityOf(menuProgram.get())) return wouldReplace(kTheMenuProgram);
        if (!menuProgram || size > package::kMaxThreeByteValue) return fail(result, kErrorOpeningMenuProgram);
        switch (copyBytes(menuProgram.get(), size, output.stream())) {
            case Copy::Ok: break;
            case Copy::ReadFailed: return fail(result, kErrorOpeningMenuProgram);
            case Copy::WriteFailed: return fail(result, creatingError);
        }
        headerLength = static_cast<uint32_t>(size);
        if (!sink_.letEventsThrough()) return aborted();
        menuProgram.reset();
        sink_.log(kHeaderCopied);
        if (!sink_.letEventsThrough()) return aborted();
    }

    sink_.setLabel(kLabelScanning);
    ScriptScanner scanner(sink_);
    const ScanResult scan = scanner.scan(script.get(), line.scriptFile);
    if (scan.status == ScanResult::Status::Aborted) return aborted();
    if (scan.status == ScanResult::Status::Failed) return fail(result, errorLine(scan.error));
    if (scan.anyMissing || scan.anyRefused) result.quietClose = false;
    result.filesLeftOut = scan.anyMissing || scan.anyTooLarge || scan.anyRefused;
    if (outputId)
        for (const FileEntry& entry : scan.files)
            if (identityOf(entry.file) == outputId)
                return wouldReplace(entry.sourcePath);

    sink_.setLabel(kLabelCompressing);
    script.reset();
    package::PackageWriter writer(output.stream(), headerLength, scan.files.size());
    if (writer.writePlaceholder() != package::WriteStatus::Ok) return fail(result, errorLine(ErrorNumber::InputOutput));

    std::vector<CompressPool::Job> jobs;
    for (const FileEntry& entry : scan.files) jobs.push_back({entry.file, entry.size});
    CompressPool pool(std::move(jobs), std::max(1u, std::thread::hardware_concurrency()));
    for (const FileEntry& entry : scan.files) {
        const CompressedFile compressed = pool.next();
        using Status = CompressedFile::Status;
        if (compressed.status == Status::OpenFailed)
            return fail(result, std::string(kErrorReadingFilePrefix) + entry.sourcePath);
        if (entry.storedName.size() > package::kMaxNameLength) return fail(result, errorLine(ErrorNumber::NameTooLong));
        switch (compressed.status) {
            case Status::Ok:
            case Status::OpenFailed: break;
            case Status::TooLarge: return fail(result, errorLine(ErrorNumber::SizeOverflow));
            case Status::ReadFailed: return fail(result, errorLine(ErrorNumber::InputOutput));
            case Status::OutOfMemory: return fail(result, creatingError);
            case Status::ZlibFailed: return fail(result, kErrorUsingZlib);
        }
        const package::EntryWriteResult written =
            writer.writeCompressedEntry(entry.storedName, compressed.size, compressed.bytes);
        switch (written.status) {
            case package::WriteStatus::Ok: break;
            case package::WriteStatus::NameTooLong: return fail(result, errorLine(ErrorNumber::NameTooLong));
            case package::WriteStatus::NameWriteFailed: return fail(result, errorLine(ErrorNumber::InputOutput));
            case package::WriteStatus::OutOfMemory: return fail(result, creatingError);
            case package::WriteStatus::WriteFailed:
            case package::WriteStatus::SizeTooLarge:
            case package::WriteStatus::CompressFailed: return fail(result, kErrorUsingZlib);
        }
        const int64_t percent = compressionPercent(written.compressedSize, static_cast<size_t>(compressed.size));
        sink_.log("Compressed (" + std::to_string(percent) + "%): " + entry.sourcePath);
        if (!sink_.letEventsThrough()) return aborted();
    }

    if (writer.writeTrailerSignature() != package::WriteStatus::Ok) return fail(result, creatingError);
    const std::string completionError = line.selfRunning ? std::string(kErrorOpeningMenuProgram) : creatingError;
    if (headerLength != 0) {
        if (!sink_.letEventsThrough()) return aborted();
        if (writer.writeTrailerOffset() != package::WriteStatus::Ok) return fail(result, completionError);
        if (!sink_.letEventsThrough()) return aborted();
    }
    sink_.setLabel(kLabelWritingToc);
    if (!sink_.letEventsThrough()) return aborted();
    if (writer.writeHeaderAndToc() != package::WriteStatus::Ok) return fail(result, completionError);
    if (!sink_.letEventsThrough()) return aborted();
    if (!output.commit()) return fail(result, completionError);
    sink_.log(kPackageCreated);
    sink_.setLabel(kLabelDone);
    result.outcome = RunResult::Outcome::Created;
    return result;
}

}  // namespace qv::creator

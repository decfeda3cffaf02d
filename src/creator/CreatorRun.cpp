/*
 * Carries out one run of the package creator and reports it through the sink. Both run overloads
 * log the banner; the text overload also turns usage and refused names into a Rejected result.
 * pack then goes through its phases in a fixed order: open and check the script, create the output
 * and record its identity, copy the menu program for /S, scan the script, compress and write every
 * entry, then write trailer, header and TOC and commit. Each phase returns an optional Stop, which
 * stop() turns into Aborted or Failed. goOn() runs between steps, so the window's abort and the
 * stop token are both seen.
 */
#include "creator/CreatorRun.h"

#include <cerrno>
#include <cstring>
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
#include "platform/ScriptPlace.h"
#include "platform/Failure.h"
#include "platform/FileHandle.h"
#include "platform/FileIdentity.h"
#include "platform/RoundHalfEven.h"

namespace fs = std::filesystem;

namespace qv::creator {
namespace {

// The copy buffer never exceeds this; a smaller size gets a smaller buffer.
constexpr uint64_t kCopyPiece = 1 << 20;


enum class Copy { Ok, ReadFailed, WriteFailed };

// Copies exactly size bytes in pieces; the copy has reached the file when it
// is done.
Copy copyBytes(std::FILE* from, uint64_t size, std::FILE* to) {
    // A 300-byte file allocates 300 bytes. Size 0 gives an empty buffer, skips the loop and only
    // flushes.
    std::vector<char> piece(std::min<uint64_t>(size, kCopyPiece));
    for (uint64_t left = size; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
        // A short read is ReadFailed, including a file that ends before the size it was opened
        // with.
        if (std::fread(piece.data(), 1, n, from) != n) return Copy::ReadFailed;
        if (std::fwrite(piece.data(), 1, n, to) != n) return Copy::WriteFailed;
        left -= n;
    }
    // The flush makes a buffered write failure show here as WriteFailed, before the caller goes
    // on.
    return std::fflush(to) == 0 ? Copy::Ok : Copy::WriteFailed;
}

// ErrorNumber::InputOutput gives "Error (57)".
std::string errorLine(ErrorNumber number) {
    return "Error (" + std::to_string(static_cast<int>(number)) + ")";
}

}  // namespace

int64_t compressionPercent(size_t compressedSize, size_t originalSize) {
    if (originalSize == 0) return 0;
    // 250 of 1000 gives 25. 5 of 1000 is exactly 0.5 and gives 0, while 15 of 1000 is 1.5 and
    // gives 2. A stream larger than its file gives more than 100.
    return roundHalfEven(static_cast<double>(compressedSize) * 100.0 / static_cast<double>(originalSize));
}

int RunResult::exitStatus() const {
    // Rejected, Failed and Aborted all give 2.
    if (outcome != Outcome::Created) return 2;
    return filesLeftOut ? 1 : 0;
}

fs::path CreatorRun::findMenuProgram() const {
    std::error_code ec;
    for (std::string_view name : {"QUVARO.EXE", "quvaro"})
        if (auto found = resolveExisting(name); found && fs::is_regular_file(*found, ec)) return *found;
    // This fallback is returned even when the file is not there; openRegularFile in
    // copyMenuProgram then reports it.
    return programFolder_ / "quvaro";
}

// The line reaches both the log and the sink's failure report. The fields already set, such as
// inputs, stay in the result.
RunResult CreatorRun::fail(RunResult result, std::string_view line, std::string_view reason) {
    sink_.log(line);
    sink_.failure(line, reason);
    result.outcome = RunResult::Outcome::Failed;
    return result;
}

// Usage lines go to the log and to standard error; the label says done.
RunResult CreatorRun::usage(RunResult result, std::initializer_list<std::string_view> lines) {
    // The result keeps its default outcome, Rejected, so a usage run counts as rejected and can
    // close quietly under /Q.
    for (std::string_view line : lines) {
        sink_.log(line);
        sink_.failure(line, {});
    }
    sink_.setLabel(kLabelDone);
    return result;
}

RunResult CreatorRun::run(const CommandLine& line) {
    sink_.log(kBannerLine);
    sink_.log(kNoticeLine);
    sink_.log("");
    RunResult result;
    result.quietClose = line.quietClose;
    // The line passed here is never checked for a usage outcome.
    return pack(line, result);
}

RunResult CreatorRun::run(std::string_view rawCommandLine) {
    sink_.log(kBannerLine);
    sink_.log(kNoticeLine);
    sink_.log("");

    const CommandLine line = parseCommandLine(rawCommandLine);
    RunResult result;
    result.quietClose = line.quietClose;
    // The autorun notice is logged before the NameRefused check, so it comes before the refusal
    // lines.
    if (line.outcome == CommandLine::Outcome::Usage) return usage(result, {kUsageLine, kUsageSelfRunningLine});
    if (line.autorunSubstituted) sink_.log(line.packageFile + std::string(kAutorunSuffix));
    if (line.outcome == CommandLine::Outcome::NameRefused)
        return usage(result, {kUsageLine, line.packageFile + std::string(kMustNotSuffix)});
    if (line.outcome == CommandLine::Outcome::UsageOnly) return usage(result, {kUsageLine});
    return pack(line, result);
}

// The line that a failed compression logs; nothing for success.
std::optional<std::string> CreatorRun::failureLine(const CompressedFile& compressed, const FileEntry& entry) const {
    using Status = CompressedFile::Status;
    // OpenFailed is checked first, so an unopenable file reports the reading error even if its
    // stored name is also too long.
    if (compressed.status == Status::OpenFailed) return std::string(kErrorReadingFilePrefix) + entry.sourcePath;
    // A name too long fails the entry even when compression succeeded.
    if (entry.storedName.size() > package::kMaxNameLength) return errorLine(ErrorNumber::NameTooLong);
    switch (compressed.status) {
        case Status::Ok:
        case Status::OpenFailed:
        // Stopped never reaches this call, because packFiles returns before it.
        case Status::Stopped: return std::nullopt;  // told by packFiles
        case Status::TooLarge: return errorLine(ErrorNumber::SizeOverflow);
        case Status::ReadFailed: return errorLine(ErrorNumber::InputOutput);
        case Status::OutOfMemory:
        case Status::SpillFailed: return creatingError_;
        case Status::ZlibFailed: return std::string(kErrorUsingZlib);
    }
    // This is reached only by a value outside the enumerators.
    return std::nullopt;
}

// The line that a failed write of an entry logs; nothing for success.
std::optional<std::string> CreatorRun::failureLine(package::WriteStatus status) const {
    switch (status) {
        case package::WriteStatus::Ok: return std::nullopt;
        case package::WriteStatus::NameTooLong: return errorLine(ErrorNumber::NameTooLong);
        case package::WriteStatus::NameWriteFailed: return errorLine(ErrorNumber::InputOutput);
        case package::WriteStatus::OutOfMemory: return creatingError_;
        case package::WriteStatus::WriteFailed:
        case package::WriteStatus::SizeTooLarge:
        case package::WriteStatus::CompressFailed: return std::string(kErrorUsingZlib);
    }
    return std::nullopt;
}

RunResult CreatorRun::stop(RunResult result, const Stop& how) {
    // An abort logs no line; only the outcome changes.
    if (how.aborted) {
        result.outcome = RunResult::Outcome::Aborted;
        return result;
    }
    return fail(result, how.line, how.reason);
}

RunResult CreatorRun::pack(const CommandLine& line, RunResult result) {
    // This line is built first because later phases and both failureLine overloads reuse it.
    creatingError_ = std::string(kErrorCreatingPrefix) + line.packageFile;
    uint64_t scriptSize = 0;
    const auto scriptPath = resolveExisting(line.scriptFile);
    FileHandle script = scriptPath ? openRegularFile(*scriptPath, scriptSize) : nullptr;
    // If the path resolved, the file is not a regular file; otherwise the reason given is
    // ENOENT's.
    if (!script)
        return fail(result, line.scriptFile + std::string(kNotFoundSuffix),
                    scriptPath ? "not a regular file" : Failure::ofError(ENOENT).reason());
    // The script is entry 0 and cannot be left out like another file.
    if (!ScriptScanner::storableName(toUpperAscii(fileNamePart(line.scriptFile))))
        return fail(result, std::string(kNameNotAllowedPrefix) + line.scriptFile);

    OutputFile output;
    if (!output.create(line.packageFile, line.selfRunning))
        return fail(result, creatingError_, output.failure().reason());
    // outputId_ stays empty when the target has no identity. Every later "would replace" check is
    // then skipped.
    outputId_ = identityOf(output.target());
    if (outputId_ && outputId_ == identityOf(script.get())) return fail(result, wouldReplace(line.scriptFile));

    uint32_t headerLength = 0;
    // headerLength stays 0 for a plain package, and finish then skips the trailer offset.
    if (line.selfRunning)
        if (auto stopped = copyMenuProgram(output, headerLength)) return stop(result, *stopped);

    sink_.setLabel(kLabelScanning);
    ScriptScanner scanner(sink_, stop_);
    const ScanResult scan = scanner.scan(script.get(), {line.scriptFile, {}, *scriptPath, scriptSize});
    if (scan.status == ScanResult::Status::Aborted) return stop(result, Stop{true, {}});
    if (scan.status == ScanResult::Status::Failed) return fail(result, errorLine(scan.error));
    // anyTooLarge alone keeps a quiet close, but it still counts as a file left out.
    if (scan.anyMissing || scan.anyRefused || scan.anyNameTaken) result.quietClose = false;
    result.filesLeftOut = scan.anyMissing || scan.anyTooLarge || scan.anyRefused || scan.anyNameTaken;
    // inputs are filled before the identity check, so even a run that fails there reports them.
    for (const FileEntry& entry : scan.files) result.inputs.push_back(entry.file);
    if (scan.anyMissing) sink_.log(qv::lookedForLine(scriptPath->string()));
    if (outputId_)
        for (const FileEntry& entry : scan.files)
            if (identityOf(entry.file) == outputId_) return fail(result, wouldReplace(entry.sourcePath));

    sink_.setLabel(kLabelCompressing);
    // The pool opens each file by its path, the script at entry 0 included, so this handle is no
    // longer needed.
    script.reset();
    package::PackageWriter writer(output.stream(), headerLength, scan.files.size());
    // A bare package name has an empty parent; packFiles then spills into ".".
    if (auto stopped = packFiles(scan.files, writer, output.target().parent_path())) return stop(result, *stopped);
    if (auto stopped = finish(line, output, writer, headerLength)) return stop(result, *stopped);
    sink_.log(kPackageCreated);
    sink_.setLabel(kLabelDone);
    result.outcome = RunResult::Outcome::Created;
    return result;
}

std::string CreatorRun::wouldReplace(std::string_view input) const {
    return creatingError_ + std::string(kWouldReplaceInfix) + std::string(input);
}

// The menu program's copy at the start of a self-running package.
std::optional<CreatorRun::Stop> CreatorRun::copyMenuProgram(OutputFile& output, uint32_t& headerLength) {
    sink_.setLabel(kLabelCopying);
    uint64_t size = 0;
    FileHandle menuProgram = openRegularFile(findMenuProgram(), size);
    // A menu program that is the output file itself is refused before its size is looked at.
    if (menuProgram && outputId_ && outputId_ == identityOf(menuProgram.get()))
        return Stop{false, wouldReplace(kTheMenuProgram)};
    // A size above package::kMaxThreeByteValue is refused with the same line as a file that cannot
    // be opened.
    if (!menuProgram || size > package::kMaxThreeByteValue) return Stop{false, std::string(kErrorOpeningMenuProgram)};
    errno = 0;  // a failed write sets it; a stale one must not be told
    switch (copyBytes(menuProgram.get(), size, output.stream())) {
        case Copy::Ok: break;
        case Copy::ReadFailed: return Stop{false, std::string(kErrorOpeningMenuProgram)};
        case Copy::WriteFailed: return Stop{false, creatingError_, Failure::ofErrno().reason()};
    }
    // The header length is the number of bytes copied.
    headerLength = static_cast<uint32_t>(size);
    // goOn is asked on each side of the log line, so an abort during the copy or the logging stops
    // the run.
    if (!goOn()) return Stop{true, {}};
    menuProgram.reset();
    sink_.log(kHeaderCopied);
    if (!goOn()) return Stop{true, {}};
    return std::nullopt;
}

// Every file compressed (on every core) and written in list order.
// Large files are compressed into unnamed files beside the output (on its
// file system, gone with the run whatever happens) rather than memory.
std::optional<CreatorRun::Stop> CreatorRun::packFiles(const FileList& files, package::PackageWriter& writer,
                                                      const std::filesystem::path& spillFolder) {
    // The placeholder is written before any entry. Its failure is reported as an I/O error.
    if (writer.writePlaceholder() != package::WriteStatus::Ok) return Stop{false, errorLine(ErrorNumber::InputOutput)};
    std::vector<CompressPool::Job> jobs;
    for (const FileEntry& entry : files) jobs.push_back({entry.file, entry.size});
    // hardware_concurrency may answer 0, and the max keeps the count at least 1.
    CompressPool pool(std::move(jobs), std::max(1u, std::thread::hardware_concurrency()), CompressPool::kDefaultBudget,
                      spillFolder.empty() ? std::filesystem::path(".") : spillFolder, stop_);
    for (const FileEntry& entry : files) {
        // Jobs were built in the same order as files, so each blocking next() returns this entry's
        // result.
        const CompressedFile compressed = pool.next();
        if (compressed.status == CompressedFile::Status::Stopped) return Stop{true, {}};
        if (auto line = failureLine(compressed, entry)) return Stop{false, *line};
        // A spilled stream is written from its file handle; otherwise the in-memory bytes are
        // used.
        const package::EntryWriteResult written =
            compressed.spill ? writer.writeSpilledEntry(entry.storedName, compressed.size, compressed.spill.get(),
                                                        compressed.streamSize)
                             : writer.writeCompressedEntry(entry.storedName, compressed.size, compressed.bytes);
        if (auto line = failureLine(written.status)) return Stop{false, *line};
        // The percentage uses the size the writer reports. A 1000-byte file written as 400 bytes
        // logs "Compressed (40%)".
        const int64_t percent = compressionPercent(written.compressedSize, static_cast<size_t>(compressed.size));
        sink_.log("Compressed (" + std::to_string(percent) + "%): " + entry.sourcePath);
        // Returning here destroys the pool, whose destructor stops the workers; files not yet
        // started are never opened.
        if (!goOn()) return Stop{true, {}};
    }
    return std::nullopt;
}

// Trailer, header and TOC, and the package under its name.
std::optional<CreatorRun::Stop> CreatorRun::finish(const CommandLine& line, OutputFile& output,
                                                   package::PackageWriter& writer, uint32_t headerLength) {
    // The trailer signature is written for every package.
    if (writer.writeTrailerSignature() != package::WriteStatus::Ok) return Stop{false, creatingError_};
    // For /S packages, failures from here on are logged with the menu-program line rather than the
    // creating line.
    const std::string completionError = line.selfRunning ? std::string(kErrorOpeningMenuProgram) : creatingError_;
    // The trailer offset is written only when a header was copied.
    if (headerLength != 0) {
        if (!goOn()) return Stop{true, {}};
        if (writer.writeTrailerOffset() != package::WriteStatus::Ok) return Stop{false, completionError};
        if (!goOn()) return Stop{true, {}};
    }
    sink_.setLabel(kLabelWritingToc);
    if (!goOn()) return Stop{true, {}};
    if (writer.writeHeaderAndToc() != package::WriteStatus::Ok) return Stop{false, completionError};
    if (!goOn()) return Stop{true, {}};
    // The package takes its name only here, after the header and TOC are written.
    if (!output.commit()) return Stop{false, completionError, output.failure().reason()};
    return std::nullopt;
}

}  // namespace qv::creator

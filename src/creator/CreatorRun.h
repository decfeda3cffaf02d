#pragma once
// One run of the package creator, from the raw command line to the finished
// package: usage and name checks, the optional copy of the menu program, the
// scan of the script and the writing of the package.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creator/CommandLine.h"
#include "creator/CompressPool.h"
#include "creator/CreatorSink.h"
#include "platform/StopToken.h"
#include "creator/FileList.h"
#include "creator/OutputFile.h"
#include "package/PackageWriter.h"
#include "platform/FileIdentity.h"

namespace qv::creator {

struct RunResult {
    enum class Outcome {
        Rejected,   // usage shown or the package name refused; label "done"
        Created,    // package written
        Failed,     // a failure line was logged
        Aborted,    // the user pressed Abort or closed the window
    };
    Outcome outcome = Outcome::Rejected;
    bool quietClose = false;  // /Q given and no file was missing
    bool filesLeftOut = false;  // missing or oversized files were not packed
    std::vector<std::filesystem::path> inputs;  // the script and the files it named, once scanned

    bool closesByItself() const {
        return quietClose && (outcome == Outcome::Created || outcome == Outcome::Rejected);
    }
    // Status for runs without a window: 0 complete, 1 created with files
    // left out, 2 usage, refused name, failure or abort.
    int exitStatus() const;
};

// Compressed size as a percentage of the original, nearest whole number with
// halves to even; 0 for an empty file.
int64_t compressionPercent(size_t compressedSize, size_t originalSize);

class CreatorRun {
public:
    // programFolder: where the creator itself lives, the last place to look
    // for the menu program that /S copies. stop: asked between the run's
    // steps and by its compressing workers (the window's abort comes
    // through the sink as well).
    CreatorRun(CreatorSink& sink, std::filesystem::path programFolder, StopToken stop = {})
        : sink_(sink), programFolder_(std::move(programFolder)), stop_(std::move(stop)) {}

    RunResult run(std::string_view rawCommandLine);
    // A run on names that need no parsing (they may hold blanks and keep
    // their case); the line's outcome must be Run.
    RunResult run(const CommandLine& line);

    // "QUVARO.EXE" or "quvaro" in the current folder (any case), else the
    // menu program beside the creator.
    std::filesystem::path findMenuProgram() const;

private:
    // How a phase ended the run: aborted, or failed with the line to log.
    struct Stop {
        Stop(bool wasAborted, std::string logLine, std::string why = {})
            : aborted(wasAborted), line(std::move(logLine)), reason(std::move(why)) {}
        bool aborted = false;
        std::string line;
        std::string reason;  // the system's words, when it gave any
    };

    // The run proper, once the command line named a script and a package,
    // in its phases.
    RunResult pack(const CommandLine& line, RunResult result);
    std::optional<Stop> copyMenuProgram(OutputFile& output, uint32_t& headerLength);
    std::optional<Stop> packFiles(const FileList& files, package::PackageWriter& writer,
                                  const std::filesystem::path& spillFolder);
    std::optional<Stop> finish(const CommandLine& line, OutputFile& output, package::PackageWriter& writer,
                               uint32_t headerLength);

    std::optional<std::string> failureLine(const CompressedFile& compressed, const FileEntry& entry) const;
    std::optional<std::string> failureLine(package::WriteStatus status) const;
    std::string wouldReplace(std::string_view input) const;
    RunResult stop(RunResult result, const Stop& how);
    RunResult fail(RunResult result, std::string_view line, std::string_view reason = {});
    RunResult usage(RunResult result, std::initializer_list<std::string_view> lines);
    // Lets the window's events through; false once the run is to stop.
    bool goOn() { return sink_.letEventsThrough() && !stop_.requested(); }

    CreatorSink& sink_;
    std::filesystem::path programFolder_;
    StopToken stop_;
    std::string creatingError_;               // "Error creating <packagefile>"
    std::optional<FileIdentity> outputId_;   // the file the output replaces, if any
};

}  // namespace qv::creator

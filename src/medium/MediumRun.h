#pragma once
// One run of the medium writer: the script checked first (an error writes
// nothing), then the self-running menu (the creator's run,
// as qvzpack SCRIPT NAME /S writes it), the runtime folder beside it with
// the licences of what it holds, autorun.sh, the programs and INF files the
// script's items start and what --add names, put together in a hidden staging folder and then moved into
// a folder or written as a disc image. A failure or a stop signal leaves
// nothing behind; a folder that holds other files keeps them.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "creator/CreatorSink.h"
#include "platform/StopToken.h"
#include "medium/DiscFiles.h"
#include "medium/MediumCommandLine.h"
#include "medium/OntoPlan.h"
#include "medium/PackageLicences.h"
#include "medium/ProgressLine.h"
#include "medium/RuntimePlan.h"
#include "medium/VersionNeeds.h"
#include "platform/Failure.h"
#include "platform/FileIdentity.h"

namespace qv::medium {

inline constexpr int kExitComplete = 0;
inline constexpr int kExitFilesMissing = 1;
inline constexpr int kExitFailure = 2;

struct MediumSetup {
    std::filesystem::path programFolder;  // the menu program is looked for as qvzpack /S does, then here
    RuntimeSources sources;
    ListLibraries listLibraries;
    // Writes a stripped copy of a library; false when it could not (the
    // library is then copied as it is).
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> strip;
    // The symbol versions a program or library asks for (its floor).
    std::function<VersionNeeds(const std::filesystem::path&)> versionNeeds = readVersionNeeds;
    // The packages the runtime's files came from; none given: no licences.
    FindLicences licences;
    // Whether a RUN program without a folder part is on the PATH.
    std::function<bool(std::string_view)> onPath;
    // The checker on the script, its findings printed as qvzinfo check
    // prints them; its status as qvzinfo check's (0 no error, 1 errors, 2
    // unreadable, 128 + signal). None given: the script is not checked.
    std::function<int(const std::string& script)> checkScript;
    // Where copying and writing show how far they are (borrowed; none: not shown).
    ProgressLine* progress = nullptr;
    // Asked between steps and pieces, and by the helpers' waits.
    StopToken stop = StopToken::onStopSignals();
};

// The setup of the installed program: Qt's plugin folder as built, the
// system's font folders, the loader's listing, binutils' strip and the
// package database's owners.
MediumSetup systemSetup(const std::filesystem::path& programFolder);

class StagingFolder;

class MediumRun {
public:
    MediumRun(creator::CreatorSink& log, std::ostream& err, MediumSetup setup)
        : log_(log), err_(err), setup_(std::move(setup)) {}

    // The exit status: 0 complete, 1 written but files missing, 2 failure,
    // 128 + signal after a stop.
    int run(const MediumCommandLine& line);

private:
    struct Failed {
        int status;
    };
    std::optional<Failed> fillRuntime(StagingFolder& staging, const RuntimePlan& plan);
    std::optional<Failed> computeFloor(const std::filesystem::path& menuProgram, const RuntimePlan& plan,
                                       VersionFloor& floor);
    std::optional<Failed> fillLicences(StagingFolder& staging, const LicenceSources& sources,
                                       std::vector<std::string>& missing);
    std::optional<Failed> fillDisc(StagingFolder& staging, const DiscPlan& disc);
    std::optional<Failed> moveIntoFolder(const std::filesystem::path& dir, StagingFolder& staging,
                                         const std::set<std::filesystem::path>& outputs);
    std::optional<Failed> writeImage(const MediumCommandLine& line, StagingFolder& staging, const std::string& label,
                                     const std::string& menuName);
    Failed fail(const std::string& message);
    Failed failWithReason(const std::string& message, const Failure& failure);
    std::optional<Failed> stopped() const;

    creator::CreatorSink& log_;
    std::ostream& err_;
    MediumSetup setup_;
    bool stripWarned_ = false;
    OntoPlan onto_;  // with --onto: the base, read before anything is written
};

// The whole program, from its arguments (without the program name). The
// setup is made only for a run, from its command line (--quiet): --help and
// --version look for no library.
int runMediumProgram(const std::vector<std::string>& arguments, creator::CreatorSink& log, std::ostream& out,
                     std::ostream& err, const std::function<MediumSetup(const MediumCommandLine&)>& makeSetup);

}  // namespace qv::medium

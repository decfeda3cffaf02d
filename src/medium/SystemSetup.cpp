// The medium writer's setup on this system (declared in MediumRun.h): Qt's
// plugin folder as built, the system's font folders, the loader's listing,
// binutils' strip and the package database's owners.
#include "medium/MediumRun.h"
#include "medium/RuntimeBase.h"
#include "platform/CommandRunner.h"
#include "platform/ProcessStarter.h"

#ifndef QV_QT_PLUGIN_DIR
#define QV_QT_PLUGIN_DIR "/usr/lib/x86_64-linux-gnu/qt6/plugins"
#endif

namespace fs = std::filesystem;

namespace qv::medium {

MediumSetup systemSetup(const fs::path& programFolder) {
    MediumSetup setup;
    setup.programFolder = programFolder;
    setup.sources = systemRuntimeSources(QV_QT_PLUGIN_DIR);
    setup.listLibraries = listWithLoader;
    setup.strip = [](const fs::path& from, const fs::path& to) {
        return runCommand({"strip", "--strip-unneeded", "-o", to.string(), from.string()}, false).succeeded();
    };
    setup.licences = dpkgLicences;
    setup.onPath = [](std::string_view program) { return findProgram(program).has_value(); };
    return setup;
}

}  // namespace qv::medium

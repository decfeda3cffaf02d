#pragma once
// Where a menu's script comes from, in this order: a package appended to
// the program's own file, a companion package beside it (either unpacked
// into a new folder in the temporary folder) or a plain script beside it.
// Folders of menus that were killed outright are reclaimed first. No
// widgets: the window shows the progress and the error box.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "menu/PackageExtractor.h"
#include "menu/StartupNames.h"
#include "platform/TempFolder.h"

namespace qv::menu {

struct StartupResult {
    enum class Status { Ready, Failed, Stopped };
    Status status = Status::Failed;
    std::string_view message;  // with Failed: the error box's text
    std::string scriptPath;
    // Set as soon as a folder exists, also after a failure.
    std::string tempFolder;
    // The folder, held (and locked) while the menu runs on it; removed when it goes.
    std::unique_ptr<TempFolder> folder;
};

class MenuStartup {
public:
    struct Services {
        std::string programFile;  // the running program, absolute
        std::string tempPath;     // the system's temporary folder, ending in "/"
        std::function<LocalTime()> clock;
        StopToken stop;
        PackageExtractor::FreeSpaceProbe freeSpace;  // empty: the system's
        PackageExtractor::Progress progress;
    };
    explicit MenuStartup(Services services) : services_(std::move(services)) {}

    // Ready only with a script that has the main page.
    StartupResult run();

private:
    StartupResult findScript();
    // Nothing when there is no such package; else what it came to.
    std::optional<StartupResult> appendedPackage();
    std::optional<StartupResult> companionPackage(const std::string& base);
    StartupResult extract(std::FILE* file, const package::PackageLocation& location);

    Services services_;
};

}  // namespace qv::menu

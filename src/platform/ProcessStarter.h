#pragma once
// Starting programs: a command line is split as the system the menus were
// written for splits one (blanks separate, double quotes group), and the
// program is started directly and detached, never through a shell.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Failure.h"

namespace qv {

std::vector<std::string> splitCommandLine(std::string_view commandLine);

// A program with a folder part, or present in the current folder, is resolved
// by the case-blind rule; any other is looked up on PATH (the exact name
// first, then without regard to case, folder by folder).
std::optional<std::filesystem::path> resolveProgram(std::string_view program, std::string_view searchPath);
// The same on the PATH of this process (a default one when it has none).
std::optional<std::filesystem::path> findProgram(std::string_view program);

// The freedesktop tools every Linux desktop has (xdg-utils: xdg-open,
// xdg-email, ...), by their bare names or in /usr/bin: a menu may count on
// them on the user's system whether or not the build machine has them.
bool everyDesktopHas(std::string_view program);

// The interpreter and its argument that a script's "#!" line names, as the
// kernel would run them; nothing for a file that is no such script or whose
// interpreter is not there. A script that has lost its execute permission is
// started through it.
std::optional<std::vector<std::string>> scriptInterpreter(const std::filesystem::path& script);

// Why a program the menu runs could not be started by the rule above
// (not found, not a program, a "#!" line the kernel cannot follow), read
// from its file as the checker reads a medium's RUN targets; nothing when
// it can be started.
std::optional<std::string> launchProblem(const std::filesystem::path& program);

// A compiled program (an ELF file) that no one may execute: a script is
// started through its interpreter all the same, such a program never.
bool compiledWithoutExecute(const std::filesystem::path& program);

// How a start went: true when the program started, else why not.
struct StartOutcome {
    Failure failure;
    explicit operator bool() const { return !failure; }
};

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // arguments[0] is the program.
    virtual StartOutcome start(const std::vector<std::string>& arguments) = 0;
};

class DetachedProcessStarter : public ProcessStarter {
public:
    StartOutcome start(const std::vector<std::string>& arguments) override;
};

// The absolute path of an existing file (matched by the case-blind rule), or
// empty when there is none.
std::string shortPathName(std::string_view absolutePath);

}  // namespace qv

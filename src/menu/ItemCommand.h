#pragma once
// An item's command: a verb, one blank, and an argument. The verb is matched
// without regard to case; the argument stays as written (a RUN program's
// arguments reach it exactly so).
#include <string>
#include <string_view>
#include <vector>

namespace qv::menu {

struct SplitCommand {
    std::string verb;
    std::string argument;  // everything after the first blank, not trimmed again
};

// Trims blanks, splits at the first blank, upper-cases the verb.
SplitCommand splitCommand(std::string_view command);

// An INF file name made absolute: a name starting with "/" stands as it is,
// any other is joined to the current folder.
std::string absoluteInfName(std::string_view name, std::string_view currentFolder);

// The install command's arguments with every "%1" replaced by the file. The
// template is split into program and arguments first, so the file name can
// never add or change arguments, whatever characters it holds.
std::vector<std::string> expandInstallCommand(const std::vector<std::string>& templateArguments,
                                              std::string_view file);

// What a RUN item starts: its argument split as a command line.
std::vector<std::string> runArguments(std::string_view argument);

// What an INF item starts: the install command (a template with "%1") for
// the INF file's absolute short name. Empty when the file does not exist.
std::vector<std::string> infArguments(std::string_view argument, std::string_view installCommand,
                                      std::string_view currentFolder);

// The words a start that failed is told by, on standard error and in the
// status line: "Could not start PROGRAM: REASON" (control characters escaped).
std::string startFailureText(const std::vector<std::string>& arguments, std::string_view reason);

}  // namespace qv::menu

#pragma once
// An item's command: a verb, one blank, and an argument. The verb is matched
// without regard to case; the argument stays as written (a RUN program's
// arguments reach it exactly so).
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct SplitCommand {
    std::string verb;
    std::string argument;  // everything after the first blank, not trimmed again
};

// Trims blanks, splits at the first blank, upper-cases the verb.
SplitCommand splitCommand(std::string_view command);

// What a click on an item with this command does.
struct ItemAction {
    enum class Kind { None, Menu, Quit, Run, Inf };
    Kind kind = Kind::None;
    std::string argument;
};
ItemAction itemAction(std::string_view command);

// What a RUN item starts: its argument split as a command line.
std::vector<std::string> runArguments(std::string_view argument);

// An INF file name made absolute: a name starting with "/" stands as it is,
// any other is joined to the current folder.
std::string absoluteInfName(std::string_view name, std::string_view currentFolder);

}  // namespace qv

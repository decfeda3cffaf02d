/*
 * Splits an item's command into an upper-cased verb and its argument, maps MENU, QUIT, RUN and INF
 * to an action (upper-casing the section and INF names), splits a RUN argument as a command line
 * and makes an INF name absolute with forward slashes.
 */
#include "script/ItemAction.h"

#include "platform/AsciiText.h"
#include "platform/ProcessStarter.h"

namespace qv {

SplitCommand splitCommand(std::string_view command) {
    // The appended blank makes find always succeed: "  run a b " trims to "run a b", line "run a b
    // ", blank 3, argument substr(4, 3) = "a b"; "QUIT" alone gets an empty argument.
    const std::string line = std::string(trimBlanks(command)) + " ";
    const size_t blank = line.find(' ');
    return {toUpperAscii(line.substr(0, blank)), line.substr(blank + 1, line.size() - blank - 2)};
}

ItemAction itemAction(std::string_view command) {
    const SplitCommand split = splitCommand(command);
    // A section and an INF file are named without regard to case; a RUN
    // program's command line goes as written.
    if (split.verb == "MENU") return {ItemAction::Kind::Menu, toUpperAscii(split.argument)};
    if (split.verb == "QUIT") return {ItemAction::Kind::Quit, {}};
    if (split.verb == "RUN") return {ItemAction::Kind::Run, split.argument};
    if (split.verb == "INF") return {ItemAction::Kind::Inf, toUpperAscii(split.argument)};
    // Any other verb, or an empty command, gives Kind::None with no argument.
    return {};
}

std::vector<std::string> runArguments(std::string_view argument) { return splitCommandLine(argument); }

std::string absoluteInfName(std::string_view name, std::string_view currentFolder) {
    std::string path;
    // Backslashes become slashes before the absolute test, so "\x\y" stands as "/x/y".
    for (char c : name) path.push_back(c == '\\' ? '/' : c);
    if (!path.empty() && path[0] == '/') return path;
    std::string folder(currentFolder);
    // An empty current folder makes "a.inf" into "/a.inf".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + path;
}

}  // namespace qv

/*
 * Turns a RUN or INF action into arguments, starts them through the given starter, and words any
 * failure with startFailureText.
 */
#include "menu/ItemLauncher.h"

#include <filesystem>
#include <vector>

#include "menu/ItemCommand.h"

namespace qv::menu {

std::optional<std::string> launchItem(const ItemAction& action, std::string_view installCommand,
                                      ProcessStarter* starter) {
    std::vector<std::string> arguments;
    // Every other kind of action starts nothing.
    if (action.kind != ItemAction::Kind::Run && action.kind != ItemAction::Kind::Inf) return std::nullopt;
    if (action.kind == ItemAction::Kind::Run) {
        arguments = runArguments(action.argument);
    } else {
        std::error_code ec;
        // If the current folder cannot be read, ec is set and the INF name is resolved against an
        // empty folder.
        arguments = infArguments(action.argument, installCommand, std::filesystem::current_path(ec).string());
        if (arguments.empty()) return std::nullopt;  // no such INF file: nothing to start, as before
    }
    if (!starter) return std::nullopt;
    const StartOutcome outcome = starter->start(arguments);
    // A true outcome means the program started.
    if (outcome) return std::nullopt;
    return startFailureText(arguments, outcome.failure.reason());
}

}  // namespace qv::menu

/*
 * Builds the argument lists an INF item starts and the text for a failed start. infArguments
 * resolves the file to its absolute short name, splits the command template into words, and only
 * then substitutes the name into each word.
 */
#include "menu/ItemCommand.h"

#include "platform/AsciiText.h"
#include "platform/ProcessStarter.h"

namespace qv::menu {

std::vector<std::string> expandInstallCommand(const std::vector<std::string>& templateArguments,
                                              std::string_view file) {
    std::vector<std::string> out;
    for (const std::string& argument : templateArguments) {
        std::string expanded;
        for (size_t i = 0; i < argument.size(); ++i) {
            // Each "%1" is replaced and its "1" skipped: "/f:%1%1" with file "a.inf" gives
            // "/f:a.infa.inf", while a lone "%" or "%2" is copied unchanged.
            if (argument.compare(i, 2, "%1") == 0) {
                expanded += file;
                ++i;
            } else {
                expanded += argument[i];
            }
        }
        out.push_back(expanded);
    }
    return out;
}

std::vector<std::string> infArguments(std::string_view argument, std::string_view installCommand,
                                      std::string_view currentFolder) {
    const std::string file = shortPathName(absoluteInfName(argument, currentFolder));
    // An empty name gives an empty list, which callers take to mean there is nothing to start.
    if (file.empty()) return {};
    return expandInstallCommand(splitCommandLine(installCommand), file);
}

std::string startFailureText(const std::vector<std::string>& arguments, std::string_view reason) {
    // With no arguments the program part is empty text.
    return "Could not start " + escapeControls(arguments.empty() ? std::string() : arguments[0]) + ": " +
           escapeControls(std::string(reason));
}

}  // namespace qv::menu

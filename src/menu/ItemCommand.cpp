#include "menu/ItemCommand.h"

#include "platform/AsciiText.h"
#include "platform/ProcessStarter.h"

namespace qv::menu {

SplitCommand splitCommand(std::string_view command) {
    const std::string line = std::string(trimBlanks(command)) + " ";
    const size_t blank = line.find(' ');
    return {toUpperAscii(line.substr(0, blank)), line.substr(blank + 1, line.size() - blank - 2)};
}

std::string absoluteInfName(std::string_view name, std::string_view currentFolder) {
    std::string path;
    for (char c : name) path.push_back(c == '\\' ? '/' : c);
    if (!path.empty() && path[0] == '/') return path;
    std::string folder(currentFolder);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + path;
}

std::vector<std::string> expandInstallCommand(const std::vector<std::string>& templateArguments,
                                              std::string_view file) {
    std::vector<std::string> out;
    for (const std::string& argument : templateArguments) {
        std::string expanded;
        for (size_t i = 0; i < argument.size(); ++i) {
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

std::vector<std::string> runArguments(std::string_view argument) { return splitCommandLine(argument); }

std::vector<std::string> infArguments(std::string_view argument, std::string_view installCommand,
                                      std::string_view currentFolder) {
    const std::string file = shortPathName(absoluteInfName(argument, currentFolder));
    if (file.empty()) return {};
    return expandInstallCommand(splitCommandLine(installCommand), file);
}

std::string startFailureText(const std::vector<std::string>& arguments, std::string_view reason) {
    return "Could not start " + escapeControls(arguments.empty() ? std::string() : arguments[0]) + ": " +
           escapeControls(std::string(reason));
}

}  // namespace qv::menu

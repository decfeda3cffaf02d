#include "medium/MediumTexts.h"

#include "medium/RuntimeBase.h"
#include "platform/RuntimeFolder.h"

namespace qv::medium {
namespace {

// 'text' for the shell, with any ' in it closed, escaped and reopened.
std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string autorunScript(std::string_view menuName) {
    return "#!/bin/sh\n"
           "# Starts the menu on this medium from the medium's own folder. Desktops\n"
           "# offer to run this file when the medium is mounted.\n"
           "case \"$0\" in\n"
           "  */*) cd \"${0%/*}\" || exit 1 ;;\n"
           "esac\n"
           "exec ./" + shellQuoted(menuName) + "\n";
}

std::string baseNote(std::string_view glibcVersion, std::span<const std::string> baseLibraries) {
    std::string note = "This menu starts on 64-bit x86 Linux with the GNU C library " + std::string(glibcVersion) +
                       " or later.\n"
                       "The folder " + std::string(kRuntimeFolderName) +
                       " holds every library it needs except a base that every\n"
                       "Linux desktop has; in Debian's names, the packages\n"
                       "  " + std::string(runtimeBasePackages()) + "\n"
                       "and what they depend on. From that base the menu uses:\n";
    for (const std::string& soname : baseLibraries) note += "  " + soname + ": " + std::string(baseReason(soname)) + "\n";
    return note;
}

}  // namespace qv::medium

#pragma once
// The creator's command line: options /S and /Q anywhere, a script name and
// an optional package name, or a derived package name.
#include <string>
#include <string_view>
#include <vector>

namespace qv::creator {

struct CommandLine {
    enum class Outcome {
        Usage,        // "?" or an empty line: usage and the /S line
        NameRefused,  // the package would overwrite one of the programs
        UsageOnly,    // the package name holds a blank
        Run,
    };
    Outcome outcome = Outcome::Usage;
    std::string scriptFile;
    std::string packageFile;
    bool selfRunning = false;
    bool quietClose = false;
    bool autorunSubstituted = false;  // the derived name was replaced by AUTORUN.EXE
};

// The arguments joined by single blanks, as the creator sees its command line.
std::string joinArguments(const std::vector<std::string>& arguments);

CommandLine parseCommandLine(std::string_view rawLine);

// The package name derived from a script name alone (upper case, in the
// script's folder: its file name without leading dots, up to the next dot,
// with ".EXE" for a self-running menu, else ".QVZ"; a
// self-running menu that would take a program's name is AUTORUN.EXE);
// substituted tells which. Blanks are not looked at here.
std::string derivedPackageName(std::string_view script, bool selfRunning, bool* substituted = nullptr);

// Whether a name's file-name part is one of the two programs.
bool namesAProgram(std::string_view packageFile);

}  // namespace qv::creator

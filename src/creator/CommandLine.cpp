#include "creator/CommandLine.h"

#include <algorithm>
#include <array>

#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"

namespace qv::creator {
namespace {

constexpr std::array<std::string_view, 4> kProgramNames{"QVZPACK.EXE", "QUVARO.EXE", "QVZPACK", "QUVARO"};
constexpr std::string_view kAutorunName = "AUTORUN.EXE";

// Removes the first "<option> " from the line (with one blank appended for
// the search) and trims it. Returns whether the option was there.
bool takeOption(std::string& line, std::string_view option) {
    const std::string searched = line + " ";
    const std::string pattern = std::string(option) + " ";
    const size_t at = searched.find(pattern);
    if (at != std::string::npos) line = searched.substr(0, at) + searched.substr(at + pattern.size());
    line = std::string(trimBlanks(line));
    return at != std::string::npos;
}

}  // namespace

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += arguments[i];
    }
    return line;
}

bool namesAProgram(std::string_view packageFile) {
    const std::string_view name = fileNamePart(packageFile);
    for (std::string_view program : kProgramNames)
        if (name == program) return true;
    return false;
}

std::string derivedPackageName(std::string_view script, bool selfRunning, bool* substituted) {
    const std::string name = toUpperAscii(script);
    // The name is cut at the first dot of its file-name part (dots of its
    // folders, as in "../menu.def", do not count); the leading dots of a
    // hidden script's name are dropped, so the package is never hidden.
    const std::string_view file = fileNamePart(name);
    const std::string folder = name.substr(0, name.size() - file.size());
    const std::string_view shown = file.substr(std::min(file.find_first_not_of('.'), file.size()));
    std::string package = folder + std::string(shown.substr(0, shown.find('.'))) + (selfRunning ? ".EXE" : ".QVZ");
    const bool program = selfRunning && namesAProgram(package);
    if (program) {
        // Keep the folder part: the self-running menu lands where the
        // script's menu would have.
        package = folder + std::string(kAutorunName);
    }
    if (substituted) *substituted = program;
    return package;
}

CommandLine parseCommandLine(std::string_view rawLine) {
    CommandLine result;
    if (rawLine.empty() || rawLine.find('?') != std::string_view::npos) return result;

    std::string line = toUpperAscii(rawLine);
    result.selfRunning = takeOption(line, "/S");
    result.quietClose = takeOption(line, "/Q");

    const size_t blank = line.find(' ');
    if (blank != std::string::npos) {
        result.scriptFile = line.substr(0, blank);
        result.packageFile = line.substr(blank + 1);
    } else {
        result.scriptFile = line;
        result.packageFile = derivedPackageName(line, result.selfRunning, &result.autorunSubstituted);
    }

    if (namesAProgram(result.packageFile))
        result.outcome = CommandLine::Outcome::NameRefused;
    else if (result.packageFile.find(' ') != std::string::npos)
        result.outcome = CommandLine::Outcome::UsageOnly;
    else
        result.outcome = CommandLine::Outcome::Run;
    return result;
}

}  // namespace qv::creator

#include "medium/MediumLabel.h"

#include "creator/CommandLine.h"

#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"

namespace qv::medium {
namespace {

bool isLabelCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

std::string labelFromScript(std::string_view scriptFile) {
    std::string_view stem = fileNamePart(scriptFile);
    stem = stem.substr(0, stem.find('.'));
    std::string label;
    for (char c : toUpperAscii(stem)) {
        if (label.size() == kMaxLabelLength) break;
        label += isLabelCharacter(c) ? c : '_';
    }
    if (label.find_first_not_of('_') == std::string::npos) return std::string(kFallbackLabel);
    return label;
}

std::optional<std::string> checkedLabel(std::string_view label) {
    const std::string upper = toUpperAscii(label);
    if (upper.empty() || upper.size() > kMaxLabelLength) return std::nullopt;
    for (char c : upper)
        if (!isLabelCharacter(c)) return std::nullopt;
    return upper;
}

// The menu's file name as the creator derives it for "qvzpack SCRIPT /S" run
// in the script's folder; nothing for a name it cannot take.
std::optional<std::string> menuNameFor(std::string_view script) {
    const std::string name = creator::derivedPackageName(fileNamePart(script), true);
    // A blank would split the creator's command line; a script named only
    // of dots would make a hidden ".EXE".
    if (name.find(' ') != std::string::npos || name.starts_with('.') || creator::namesAProgram(name)) return std::nullopt;
    return name;
}

}  // namespace qv::medium

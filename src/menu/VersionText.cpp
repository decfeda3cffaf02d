/*
 * Builds the status line's resting text from the program version: the about text with its marks
 * filled in, then a carriage return, then the credit text.
 */
#include "menu/VersionText.h"

namespace qv::menu {
namespace {

std::string replaceAll(std::string text, char mark, const std::string& with) {
    // The search resumes after the inserted text, so a mark inside the replacement is never
    // replaced again.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, 1, with);
    return text;
}

}  // namespace

std::string buildVersionText(const ProgramVersion& version) {
    const std::string minor = "00" + std::to_string(version.minor);
    // The minor number is padded to two digits: major 2 with minor 5 gives "2.05".
    const std::string v = std::to_string(version.major) + "." + minor.substr(minor.size() - 2);
    std::string text;
    if (version.revision == 0) {
        text = replaceAll(std::string(kText110About), '$', v);
    } else {
        text = replaceAll(std::string(kText111AboutBeta), '$', v);
        text = replaceAll(text, '%', std::to_string(version.revision));
    }
    return text + "\r" + std::string(kText114Credit);
}

}  // namespace qv::menu
